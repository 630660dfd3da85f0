#pragma once

#include "foundation/concurrency/snapshot_stream.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace tessavane {

// Reads a snapshot stream on a thread of its own and hands each value to `deliver` on the main thread, queued, in
// publication order. Destroying the follower ends the reading (the thread is joined) and drops the values still
// queued for the main thread, so nothing is delivered after it is gone. Made and destroyed on the main thread.
template <typename Value> class SnapshotFollower {
public:
    SnapshotFollower(std::shared_ptr<SnapshotStream<Value>> stream, QObject* context,
                     std::function<void(const Value&)> deliver)
        : m_alive(std::make_shared<std::atomic<bool>>(true))
    {
        m_reader = std::jthread([stream = std::move(stream), context = QPointer<QObject>(context),
                                 deliver = std::move(deliver), alive = m_alive](const std::stop_token& stop) {
            while (const auto value = stream->next(stop)) {
                if (!context) {
                    return;
                }
                QMetaObject::invokeMethod(
                    context.data(),
                    [deliver, alive, value = *value] {
                        if (alive->load()) {
                            deliver(value);
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
    }

    ~SnapshotFollower()
    {
        m_alive->store(false);
        m_reader.request_stop();
    }

    SnapshotFollower(const SnapshotFollower&) = delete;
    SnapshotFollower& operator=(const SnapshotFollower&) = delete;

private:
    std::shared_ptr<std::atomic<bool>> m_alive;
    std::jthread m_reader;
};

} // namespace tessavane

#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace tessavane {

template <typename Value> class SnapshotPublisher;

// One subscriber's unbounded queue of published values, read in publication order. Dropping the last reference
// ends the subscription.
template <typename Value> class SnapshotStream {
public:
    // The next value; blocks until one is published, the stream is closed or `stop` is requested (none then).
    std::optional<Value> next(const std::stop_token& stop = {})
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, stop, [this] { return !m_values.empty() || m_closed; });
        return popLocked();
    }

    std::optional<Value> tryNext()
    {
        std::lock_guard lock(m_mutex);
        return popLocked();
    }

    // Values still queued stay readable; nothing new arrives.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
    }

private:
    friend class SnapshotPublisher<Value>;

    void push(const Value& value)
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            m_values.push_back(value);
            m_ready.notify_all();
        }
    }

    std::optional<Value> popLocked()
    {
        if (m_values.empty()) {
            return std::nullopt;
        }
        auto value = std::move(m_values.front());
        m_values.pop_front();
        return value;
    }

    std::mutex m_mutex;
    std::condition_variable_any m_ready;
    std::deque<Value> m_values;
    bool m_closed = false;
};

// Hands every published value to each live subscription; a new subscription gets the current value first.
template <typename Value> class SnapshotPublisher {
public:
    // Subscribing and publishing are serialised, so the current value a subscriber gets is never older than the
    // next one it reads.
    std::shared_ptr<SnapshotStream<Value>> subscribe(const std::optional<Value>& current)
    {
        auto stream = std::make_shared<SnapshotStream<Value>>();
        std::lock_guard lock(m_mutex);
        if (current) {
            stream->push(*current);
        }
        m_streams.push_back(stream);
        return stream;
    }

    void publish(const Value& value)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_streams, [&value](const std::weak_ptr<SnapshotStream<Value>>& entry) {
            const auto stream = entry.lock();
            if (!stream) {
                return true;
            }
            stream->push(value);
            return false;
        });
    }

    std::size_t subscriberCount()
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_streams, [](const auto& entry) { return entry.expired(); });
        return m_streams.size();
    }

private:
    std::mutex m_mutex;
    std::vector<std::weak_ptr<SnapshotStream<Value>>> m_streams;
};

} // namespace tessavane

#pragma once

#include "models/catalog_distribution/catalog_release_phase.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace tessavane {

// A one-way pipe from the release installer to its caller for one install: values go to the receiver on the
// sending thread, in order; after finish() nothing more is delivered. Safe to use from several threads.
template <typename Value> class CatalogReleasePipe {
public:
    using Receiver = std::function<void(const Value&)>;

    explicit CatalogReleasePipe(Receiver receiver = {}, std::function<void()> onFinish = {})
        : m_receiver(std::move(receiver))
        , m_onFinish(std::move(onFinish))
    {
    }

    void send(const Value& value)
    {
        std::lock_guard lock(m_mutex);
        if (!m_finished && m_receiver) {
            m_receiver(value);
        }
    }

    void finish()
    {
        std::function<void()> onFinish;
        {
            std::lock_guard lock(m_mutex);
            if (m_finished) {
                return;
            }
            m_finished = true;
            onFinish = std::move(m_onFinish);
        }
        if (onFinish) {
            onFinish();
        }
    }

    bool isFinished() const
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

private:
    mutable std::mutex m_mutex;
    Receiver m_receiver;
    std::function<void()> m_onFinish;
    bool m_finished = false;
};

// Bytes written so far, one value per data callback of the download.
using ProgressPipe = CatalogReleasePipe<CatalogDownloadProgress>;
// The names of the install's later stages: "verifying", "preparing", "installing".
using StagePipe = CatalogReleasePipe<std::string>;

} // namespace tessavane

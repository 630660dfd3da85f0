#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace tessavane {

// Lets whoever holds it stop one running download; the download installs its canceler when it starts.
class DownloadHandle {
public:
    // Replaces an earlier canceler.
    void setCanceler(std::function<void()> canceler)
    {
        std::lock_guard lock(m_mutex);
        m_canceler = std::move(canceler);
    }

    // The canceler is called outside the lock, so it may reach back into the download.
    void cancel() const
    {
        std::function<void()> canceler;
        {
            std::lock_guard lock(m_mutex);
            canceler = m_canceler;
        }
        if (canceler) {
            canceler();
        }
    }

private:
    mutable std::mutex m_mutex;
    std::function<void()> m_canceler;
};

} // namespace tessavane

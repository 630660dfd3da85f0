/*
 * Reads glibc's allocation counters and keeps their highest sum from a background thread, which
 * runs from construction until stop or destruction.
 */
#include "heap_peak_watch.h"

#include <algorithm>
#include <malloc.h>

namespace tessavane::bench {

std::int64_t heapInUseBytes()
{
    const auto info = ::mallinfo2();
    return std::int64_t(info.uordblks + info.hblkhd);
}

HeapPeakWatch::HeapPeakWatch(std::chrono::milliseconds interval)
    : m_interval(interval)
    , m_peak(heapInUseBytes())
    , m_sampler([this] {
        while (m_running.load()) {
            const auto now = heapInUseBytes();
            auto seen = m_peak.load();
            while (now > seen && !m_peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(m_interval);
        }
    })
{
}

HeapPeakWatch::~HeapPeakWatch()
{
    stop();
}

std::int64_t HeapPeakWatch::stop()
{
    // Only the call that clears the flag joins the thread, so the destructor can follow an
    // explicit stop.
    if (m_running.exchange(false)) {
        m_sampler.join();
    }
    return std::max(m_peak.load(), heapInUseBytes());
}

} // namespace tessavane::bench

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace tessavane::bench {

// The bytes malloc has handed out and not taken back (its arenas' in-use blocks and its mapped blocks), with no
// allocator state that freed memory leaves behind.
std::int64_t heapInUseBytes();

// The highest heapInUseBytes over a span of work, sampled on a thread of its own every `interval`: a peak shorter
// than the interval can go unseen, the long-held ones a sync builds cannot.
class HeapPeakWatch {
public:
    explicit HeapPeakWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(5));
    ~HeapPeakWatch();
    HeapPeakWatch(const HeapPeakWatch&) = delete;
    HeapPeakWatch& operator=(const HeapPeakWatch&) = delete;

    // Ends the sampling (once) and returns the peak seen, the present value included.
    std::int64_t stop();

private:
    std::chrono::milliseconds m_interval;
    std::atomic<bool> m_running{true};
    std::atomic<std::int64_t> m_peak{0};
    std::thread m_sampler;
};

} // namespace tessavane::bench

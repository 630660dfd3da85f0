#pragma once

// Work handed between threads through Qt's own queues (its thread pool, queued calls) is ordered by Qt's locks, which
// ThreadSanitizer cannot see in a Qt it did not build. These marks tell it of the order those queues already give:
// `handOver` on the sending thread before the work is queued, `takeOver` on the receiving thread before the work is
// touched, both on the same address. They are empty in every other build.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace tessavane {

inline void handOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void takeOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

} // namespace tessavane

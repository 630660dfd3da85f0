#pragma once

#include <chrono>
#include <thread>

namespace tessavane::testing {

// Waits, yielding, until `condition` holds, at most `limit`; for a state between threads that gives no signal of its
// own. False when the limit passed first.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

} // namespace tessavane::testing

#include "services/pricing/catalog_price_build_clock.h"

#include <condition_variable>
#include <mutex>

namespace tessavane {

Timestamp SystemCatalogPriceBuildClock::now()
{
    return Timestamp(std::chrono::system_clock::now());
}

bool SystemCatalogPriceBuildClock::sleep(std::chrono::milliseconds duration, const std::stop_token& stop)
{
    if (stop.stop_requested()) {
        return false;
    }
    if (duration.count() <= 0) {
        return true;
    }
    // Nothing notifies this variable: only the stop request wakes the wait before its time.
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_until(lock, stop, std::chrono::steady_clock::now() + duration, [] { return false; });
    return !stop.stop_requested();
}

} // namespace tessavane

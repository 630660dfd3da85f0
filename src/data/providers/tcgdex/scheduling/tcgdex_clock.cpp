/*
 * Reads the steady clock as plain seconds and cuts a sleep into short slices, with a look at the
 * cancellation token ahead of each one.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tessavane {

double SystemTCGdexClock::now() const
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceStart).count();
}

void SystemTCGdexClock::sleep(CatalogDuration duration, const CancellationToken& cancellation)
{
    auto remainder = duration;
    while (remainder > CatalogDuration::zero()) {
        cancellation.throwIfCancelled();
        // The last slice is whatever is left: 120 ms sleeps 50, 50 and 20. A zero or negative
        // duration returns at once.
        const auto slice = std::min<CatalogDuration>(remainder, sleepSlice);
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + slice);
        remainder -= slice;
    }
}

} // namespace tessavane

#pragma once

#include "foundation/time/iso8601.h"

#include <chrono>
#include <stop_token>

namespace tessavane {

// The time and the waits of the catalog price build, so tests drive both by hand.
class CatalogPriceBuildClock {
public:
    virtual ~CatalogPriceBuildClock() = default;

    virtual Timestamp now() = 0;
    // Waits for `duration`, or ends at once when `stop` is requested; false when stopped (also before the wait).
    virtual bool sleep(std::chrono::milliseconds duration, const std::stop_token& stop) = 0;
};

// The system's clock; its waits end as soon as the stop is requested.
class SystemCatalogPriceBuildClock final : public CatalogPriceBuildClock {
public:
    Timestamp now() override;
    bool sleep(std::chrono::milliseconds duration, const std::stop_token& stop) override;
};

} // namespace tessavane

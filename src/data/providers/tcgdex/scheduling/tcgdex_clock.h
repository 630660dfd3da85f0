#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_request_class.h"
#include "foundation/concurrency/cancellation.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <string>

namespace tessavane {

// The scheduler's time base for start bookkeeping and its cancellable spacing waits; tests substitute their own.
class TCGdexClock {
public:
    virtual ~TCGdexClock() = default;

    // Seconds on a monotonic time base.
    virtual double now() const = 0;
    // Throws CancellationError when the token is cancelled before or during the wait.
    virtual void sleep(CatalogDuration duration, const CancellationToken& cancellation) = 0;
};

// The monotonic clock; waits in slices of 50 ms so a cancellation ends a wait within one slice.
class SystemTCGdexClock : public TCGdexClock {
public:
    static constexpr std::chrono::milliseconds sleepSlice{50};

    double now() const override;
    void sleep(CatalogDuration duration, const CancellationToken& cancellation) override;
};

// A start the scheduler granted.
struct TCGdexScheduledRequest {
    TCGdexRequestClass requestClass = TCGdexRequestClass::other;
    std::string path;
    // The clock's now() at the grant.
    double at = 0;

    friend bool operator==(const TCGdexScheduledRequest&, const TCGdexScheduledRequest&) = default;
};

} // namespace tessavane

#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"

namespace tessavane {

// Holds background catalog requests back while the user waits on an interactive lookup: true exactly while the
// application-wide interactive-lookup counter is above zero, read afresh on every call.
class InteractiveLookupTrafficGate : public TCGdexTrafficGate {
public:
    bool shouldDeferBackgroundSync() override;
};

} // namespace tessavane

#pragma once

#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The stored bookkeeping of one refresh scope; the refresh service updates its copy as a run proceeds.
struct PricingRefreshState {
    // "collection", "collection-missing", ...
    std::string scope;
    // None when the state concerns no provider in particular.
    std::optional<std::string> providerID;
    std::optional<Timestamp> lastStartedAt;
    std::optional<Timestamp> lastCompletedAt;
    std::int64_t cardsChecked = 0;
    std::int64_t cardsUpdated = 0;
    std::int64_t cardsMissing = 0;
    std::int64_t errorCount = 0;
    std::optional<std::string> lastError;

    // What the store gives when no state has been recorded: scope "collection", nothing else.
    static const PricingRefreshState& empty();

    friend bool operator==(const PricingRefreshState&, const PricingRefreshState&) = default;
};

} // namespace tessavane

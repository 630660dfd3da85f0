#pragma once

#include "foundation/decimal/decimal.h"
#include "models/collection/collection_item_record.h"
#include "models/pricing/currency_rate.h"
#include "services/collection/desktop_mixed_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What the entries of a multi-selection have in common, computed in one pass.
struct DesktopSelectionSummary {
    std::int64_t cardCount = 0;
    std::int64_t totalCopies = 0;
    // In `currency`; absent when no entry has a value that can be expressed in it.
    std::optional<Decimal> estimatedValue;
    std::string currency;
    std::optional<std::string> commonSet;
    DesktopMixedValue<std::string> condition;
    DesktopMixedValue<std::string> location;
    DesktopMixedValue<bool> favorite;
    DesktopMixedValue<bool> trade;
    DesktopMixedValue<bool> sale;

    // Each entry adds its per-copy value (the manual one before the automatic one) times its quantity. A manual
    // value in another currency is converted with `rates`, or left out when none converts it; a value without a
    // currency of its own counts as being in `currency`.
    static DesktopSelectionSummary make(const std::vector<CollectionItemRecord>& records, std::string currency,
                                        const std::vector<CurrencyRate>& rates = {});

    // The location path for one shared non-empty location, "desktop.multiple_locations" for several, else none.
    std::optional<std::string> locationDisplay() const;
    // The condition name for one shared non-empty condition, "desktop.mixed" for several, else none.
    std::optional<std::string> conditionDisplay() const;

    friend bool operator==(const DesktopSelectionSummary&, const DesktopSelectionSummary&) = default;
};

} // namespace tessavane

#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// How complete the collection is for one set, against its core, full and master targets. The percentages are
// fractions from 0 to 1, unrounded.
struct SetCompletionSummary {
    SetID setID;
    std::string setName;
    std::string seriesName;
    std::int64_t coreOwned = 0;
    std::int64_t coreTotal = 0;
    std::int64_t fullOwned = 0;
    std::int64_t fullTotal = 0;
    // Both absent when no master-set profile applies to the set.
    std::optional<std::int64_t> masterOwned;
    std::optional<std::int64_t> masterTotal;
    // Copies beyond the first of each item row of the set.
    std::int64_t duplicateQuantity = 0;
    std::int64_t missingCore = 0;
    std::int64_t missingFull = 0;
    Decimal percentageCore;
    Decimal percentageFull;
    // Absent exactly when masterTotal is.
    std::optional<Decimal> percentageMaster;

    friend bool operator==(const SetCompletionSummary&, const SetCompletionSummary&) = default;
};

} // namespace tessavane

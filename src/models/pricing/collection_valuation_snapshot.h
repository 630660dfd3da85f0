#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// One point of the history of the collection's total value.
struct CollectionValuationSnapshot {
    // A lower-case UUID text.
    CollectionValuationSnapshotID id;
    Timestamp capturedAt{};
    // None when nothing could be valued.
    std::optional<Decimal> estimatedValue;
    std::string currency;
    std::int64_t pricedItemCount = 0;
    std::int64_t ownedCopyCount = 0;
    // Owned items when a price refresh takes the snapshot, distinct stacks when the analytics page does.
    std::int64_t uniqueCardCount = 0;
    std::int64_t missingItemCount = 0;
    // What took the snapshot, such as "pricing_refresh".
    std::string source;

    friend bool operator==(const CollectionValuationSnapshot&, const CollectionValuationSnapshot&) = default;
};

} // namespace tessavane

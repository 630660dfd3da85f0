#pragma once

#include "models/collection/collection_item_record.h"

#include <cstdint>

namespace tessavane {

// One item holding copies beyond the number the user keeps.
struct DuplicateRecord {
    CollectionItemRecord item;
    // The item's quantity above the number kept.
    std::int64_t extraCopies = 0;

    const CollectionItemID& id() const { return item.item.id; }

    friend bool operator==(const DuplicateRecord&, const DuplicateRecord&) = default;
};

// Every duplicated item together.
struct DuplicateSummary {
    // The items that have extra copies.
    std::int64_t uniqueDuplicateSKUs = 0;
    std::int64_t extraCopies = 0;

    friend bool operator==(const DuplicateSummary&, const DuplicateSummary&) = default;
};

} // namespace tessavane

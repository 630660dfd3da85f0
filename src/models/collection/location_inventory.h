#pragma once

#include "models/collection/collection_location.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// One location as its page counts it: the location (absent when no row has the id, its card count filled in) and
// the copies stored directly under its id, counted as rows and as cards.
struct LocationInventory {
    std::optional<CollectionLocation> location;
    std::int64_t copyCount = 0;
    std::int64_t cardCount = 0;

    friend bool operator==(const LocationInventory&, const LocationInventory&) = default;
};

} // namespace tessavane

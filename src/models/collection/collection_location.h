#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/location_kind.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One storage location (a collection_locations row) with the two values the store computes.
struct CollectionLocation {
    // The two rows every database holds from the baseline schema.
    static inline const LocationID mainID{"loc-main"};
    static inline const LocationID unknownID{"loc-unknown"};

    LocationID id;
    // None for a top-level location.
    std::optional<LocationID> parentID;
    std::string name;
    LocationKind kind = LocationKind::custom;
    std::int64_t sortOrder = 0;
    std::optional<std::string> notes;
    std::int64_t layoutColumns = 3;
    std::int64_t layoutRows = 3;
    // Total quantity of the copies stored directly here, not in child locations.
    std::int64_t cardCount = 0;
    // Names from the top-level ancestor down to this location, itself included.
    std::vector<std::string> pathNames;

    // "loc-main" or "loc-unknown": never deleted, re-parented or carried by sync and purge.
    static bool isFixedLocation(const LocationID& id);

    friend bool operator==(const CollectionLocation&, const CollectionLocation&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CollectionLocation> {
    std::size_t operator()(const tessavane::CollectionLocation& location) const noexcept;
};

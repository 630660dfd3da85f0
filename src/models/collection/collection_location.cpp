/*
 * Tells the two fixed locations apart by id and hashes a location over its fields, so equal
 * locations hash alike.
 */
#include "models/collection/collection_location.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {

bool CollectionLocation::isFixedLocation(const LocationID& id)
{
    return id == mainID || id == unknownID;
}

} // namespace tessavane

std::size_t
std::hash<tessavane::CollectionLocation>::operator()(const tessavane::CollectionLocation& location) const noexcept
{
    tessavane::HashCombiner combiner;
    combiner.add(location.id).add(location.parentID).add(location.name).add(tessavane::toString(location.kind));
    combiner.add(location.sortOrder).add(location.notes).add(location.layoutColumns).add(location.layoutRows);
    // The path length goes in ahead of the names, marking how many follow; their order counts too.
    combiner.add(location.cardCount).addHash(location.pathNames.size());
    for (const auto& name : location.pathNames) {
        combiner.add(name);
    }
    return combiner.value();
}

/*
 * Builds prefetch scopes so that each kind fills just the identifiers it uses and leaves the
 * others empty. Arguments arrive by value and are moved into the result.
 */
#include "models/artwork/artwork_prefetch_scope.h"

#include <utility>

namespace tessavane {

ArtworkPrefetchScope ArtworkPrefetchScope::set(SetID setID, std::string title)
{
    return {Kind::set, std::move(title), {std::move(setID)}, std::nullopt};
}

// The list is kept as given, even when it is empty or repeats a set.
ArtworkPrefetchScope ArtworkPrefetchScope::sets(std::vector<SetID> setIDs, std::string title)
{
    return {Kind::sets, std::move(title), std::move(setIDs), std::nullopt};
}

ArtworkPrefetchScope ArtworkPrefetchScope::series(SeriesID seriesID, std::string title)
{
    return {Kind::series, std::move(title), {}, std::move(seriesID)};
}

ArtworkPrefetchScope ArtworkPrefetchScope::trackedSets(std::string title)
{
    return {Kind::trackedSets, std::move(title), {}, std::nullopt};
}

} // namespace tessavane

/*
 * Turns typed navigation destinations into plain routes, a type string with an identifier, and
 * back again. Tables of type strings, indexed by the destination's case, serve both directions
 * through two shared templates, so a route written by one is read back by the other. Lists that
 * carry a completion mode put it in front of the set id with a colon, and their readers split it
 * off again. A route whose type is unknown to a destination gives no value.
 */
#include "features/card_details/catalog_destinations.h"

#include "models/collection/hash_combiner.h"

#include <array>

namespace tessavane {
namespace {

// Route types by case, in declaration order.
constexpr std::array<std::string_view, 3> catalogTypes{"catalog.series", "catalog.set", "catalog.card"};
// The position is the link to the case: entry 2, wishlist.trackedSet, stands for the case with
// value 2. Adding or moving a case means changing its table in the same way.
constexpr std::array<std::string_view, 4> wishlistTypes{"wishlist.wishlist", "wishlist.card", "wishlist.trackedSet",
                                                        "wishlist.browseSets"};
constexpr std::array<std::string_view, 4> moreTypes{"more.search", "more.pokedex", "more.pokemon", "more.missingCards"};
constexpr std::array<std::string_view, 2> checklistTypes{"checklist.ownedCopies", "checklist.catalog"};

template <typename Destination, std::size_t N>
NavigationRoute routeOf(const Destination& destination, const std::array<std::string_view, N>& types)
{
    // The index is not checked, so each case needs an entry in its table.
    return {std::string(types[static_cast<std::size_t>(destination.kind)]), destination.identifier};
}

template <typename Destination, std::size_t N>
std::optional<Destination> catalogDestinationsDestinationOf(const NavigationRoute& route,
                                                            const std::array<std::string_view, N>& types)
{
    for (std::size_t index = 0; index < N; ++index) {
        if (route.type == types[index]) {
            // The braces fill the first two members, so a destination type has to declare its case
            // and its identifier first, in that order.
            return Destination{static_cast<typename Destination::Case>(index), route.identifier};
        }
    }
    return std::nullopt;
}

template <typename Destination> std::size_t hashOf(const Destination& destination, bool hasIdentifier)
{
    HashCombiner hasher;
    hasher.add(static_cast<std::size_t>(destination.kind));
    // Leaving the identifier out can only add collisions: destinations of that case then share one
    // hash.
    if (hasIdentifier) {
        hasher.add(destination.identifier);
    }
    return hasher.value();
}

} // namespace

NavigationRoute CatalogBrowserDestination::route() const
{
    return routeOf(*this, catalogTypes);
}

std::optional<CatalogBrowserDestination> CatalogBrowserDestination::from(const NavigationRoute& route)
{
    return catalogDestinationsDestinationOf<CatalogBrowserDestination>(route, catalogTypes);
}

std::size_t CatalogBrowserDestination::hashValue() const
{
    return hashOf(*this, true);
}

NavigationRoute WishlistTrackedDestination::route() const
{
    return routeOf(*this, wishlistTypes);
}

std::optional<WishlistTrackedDestination> WishlistTrackedDestination::from(const NavigationRoute& route)
{
    return catalogDestinationsDestinationOf<WishlistTrackedDestination>(route, wishlistTypes);
}

std::size_t WishlistTrackedDestination::hashValue() const
{
    return hashOf(*this, kind == Case::wishlistCard || kind == Case::trackedSet);
}

// A counted missing-cards list carries its mode before the set, as a set checklist does.
NavigationRoute MoreOwnedDestination::route() const
{
    auto route = routeOf(*this, moreTypes);
    // Without a mode the identifier stays the bare set id.
    if (kind == Case::missingCards && completionMode) {
        route.identifier = std::string(toString(*completionMode)) + ":" + identifier;
    }
    return route;
}

std::optional<MoreOwnedDestination> MoreOwnedDestination::from(const NavigationRoute& route)
{
    auto destination = catalogDestinationsDestinationOf<MoreOwnedDestination>(route, moreTypes);
    if (destination && destination->kind == Case::missingCards) {
        const auto separator = destination->identifier.find(':');
        if (separator != std::string::npos) {
            // The prefix is removed only when it names a mode; otherwise the identifier stays
            // whole, colon included, and no mode is set. With a mode text of six characters the
            // colon is at 6 and seven characters are erased.
            if (const auto mode = completionModeFromString(destination->identifier.substr(0, separator))) {
                destination->completionMode = mode;
                destination->identifier.erase(0, separator + 1);
            }
        }
    }
    return destination;
}

std::size_t MoreOwnedDestination::hashValue() const
{
    // The completion mode is not hashed, so lists of one set in different modes share a hash.
    return hashOf(*this, kind == Case::pokemon || kind == Case::missingCards);
}

NavigationRoute ChecklistRoute::route() const
{
    return routeOf(*this, checklistTypes);
}

std::optional<ChecklistRoute> ChecklistRoute::from(const NavigationRoute& route)
{
    return catalogDestinationsDestinationOf<ChecklistRoute>(route, checklistTypes);
}

std::size_t ChecklistRoute::hashValue() const
{
    return hashOf(*this, true);
}

NavigationRoute SetChecklistDestination::route() const
{
    // The colon is always written here, even when the set id is empty, because from() rejects an
    // identifier without one.
    return {std::string(routeType), std::string(toString(mode)) + ":" + setID.rawValue()};
}

std::optional<SetChecklistDestination> SetChecklistDestination::from(const NavigationRoute& route)
{
    if (route.type != routeType) {
        return std::nullopt;
    }
    // Splits at the first colon, so a set id may contain colons but a mode's text may not.
    const std::size_t separator = route.identifier.find(':');
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    const auto mode = completionModeFromString(std::string_view(route.identifier).substr(0, separator));
    if (!mode) {
        // Stricter than the missing-cards route: here an unknown or absent mode rejects the whole
        // route.
        return std::nullopt;
    }
    return SetChecklistDestination{SetID(route.identifier.substr(separator + 1)), *mode};
}

} // namespace tessavane

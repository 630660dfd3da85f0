/*
 * Converts card page routes to and from the generic type-and-identifier form used for navigation,
 * and maps the page being shown to a card's origin. The type string records which kind of ID the
 * identifier holds, so from can rebuild what route wrote.
 */
#include "ui/navigation/desktop_detail_route.h"

namespace tessavane {

NavigationRoute DesktopDetailRoute::route() const
{
    if (const auto* item = ownedItem()) {
        return {std::string(ownedType), item->rawValue()};
    }
    // The target holds one of two ID types, so when it is not an owned item the card pointer is
    // set.
    return {std::string(catalogCardType), catalogCardID()->rawValue()};
}

std::optional<DesktopDetailRoute> DesktopDetailRoute::from(const NavigationRoute& route)
{
    if (route.type == ownedType) {
        return owned(CollectionItemID(route.identifier));
    }
    if (route.type == catalogCardType) {
        return catalogCard(CardID(route.identifier));
    }
    return std::nullopt;
}

CardDetailOrigin catalogDetailOrigin(DesktopDestination destination)
{
    switch (destination) {
    case DesktopDestination::home:
        return CardDetailOrigin::home;
    case DesktopDestination::sets:
        return CardDetailOrigin::sets;
    case DesktopDestination::decks:
        return CardDetailOrigin::decks;
    case DesktopDestination::evolved:
        return CardDetailOrigin::evolutions;
    case DesktopDestination::scanImport:
        return CardDetailOrigin::scanImport;
    case DesktopDestination::wishlist:
        return CardDetailOrigin::wishlist;
    case DesktopDestination::analytics:
        return CardDetailOrigin::analytics;
    // These pages share the general catalog origin. They are listed instead of using a default
    // label, so compilers can warn when a new destination is left out.
    case DesktopDestination::collection:
    case DesktopDestination::pokedex:
    case DesktopDestination::storage:
    case DesktopDestination::audit:
    case DesktopDestination::condition:
    case DesktopDestination::pricing:
    case DesktopDestination::importExport:
    case DesktopDestination::backup:
    case DesktopDestination::settings:
    case DesktopDestination::cloudSync:
        return CardDetailOrigin::catalog;
    }
    return CardDetailOrigin::catalog;
}

} // namespace tessavane

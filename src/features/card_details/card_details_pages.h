#pragma once

#include "features/card_details/card_details_view.h"
#include "ui/navigation/navigation_route.h"

#include <functional>
#include <string>

namespace tessavane {

class NavigationPageRegistry;
class NavigationPath;

// The card routes a window has of its own beside the catalog navigation's: an owned copy and a catalog card.
struct CardDetailsWindowRoutes {
    std::string ownedType;
    std::string catalogCardType;
    // The origin a page of one of these routes gets when it is built.
    std::function<CardDetailOrigin(const NavigationRoute& route)> origin;
};

// Registers the card page for every card route of the catalog navigation and for the window's own, replacing what
// was registered for them. A page opens catalog links on `path` and, when its copy is gone, pops itself off it.
void registerCardDetailsPages(NavigationPageRegistry& registry, NavigationPath& path, CardDetailsPageServices services,
                              CardDetailsWindowRoutes windowRoutes);

} // namespace tessavane

#pragma once

#include "features/card_details/card_details_view.h"
#include "features/owned_copies/owned_copies_dependencies.h"
#include "foundation/ids/typed_id.h"
#include "ui/navigation/navigation_route.h"

#include <optional>
#include <string_view>

namespace tessavane {

class NavigationPageRegistry;
class NavigationPath;

// Where a copy chosen in the owned copies list leads: its card page, opened from the collection.
struct OwnedCopiesItemDestination {
    static constexpr std::string_view routeType = "ownedCopies.copy";
    static NavigationRoute route(const CollectionItemID& itemID) { return {std::string(routeType), itemID.rawValue()}; }
};

// Registers the owned copies list for the card checklist's owned-copies route (the card page's "view owned copies"
// link pushes it) and the card page of a copy chosen in it, replacing what was registered for them. Without
// dependencies the list stays empty. A copy's page pops itself off `path` when its copy is gone.
void registerOwnedCopiesPages(NavigationPageRegistry& registry, NavigationPath& path,
                              std::optional<OwnedCopiesDependencies> dependencies, CardDetailsPageServices cardPages);

} // namespace tessavane

#include "features/owned_copies/owned_copies_pages.h"

#include "features/card_details/catalog_destinations.h"
#include "features/owned_copies/owned_card_details_view.h"
#include "features/owned_copies/owned_copies_view.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QPointer>

namespace tessavane {

void registerOwnedCopiesPages(NavigationPageRegistry& registry, NavigationPath& path,
                              std::optional<OwnedCopiesDependencies> dependencies, CardDetailsPageServices cardPages)
{
    cardPages.navigation = CatalogNavigationClient::openingOn(path);
    const QPointer<NavigationPath> target(&path);
    registry.registerPage(ChecklistRoute::ownedCopies(CardID("")).route().type,
                          [dependencies, target](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              const auto open = [target](const CollectionItemID& itemID) {
                                  if (target) {
                                      target->push(OwnedCopiesItemDestination::route(itemID));
                                  }
                              };
                              return new OwnedCopiesView(CardID(route.identifier), std::nullopt, dependencies, open,
                                                         parent);
                          });
    registry.registerPage(std::string(OwnedCopiesItemDestination::routeType),
                          [cardPages, target](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              auto* page = new OwnedCardDetailsView(CollectionItemID(route.identifier),
                                                                    CardDetailOrigin::collection, cardPages, parent);
                              page->setDismiss([target, route] {
                                  // Only the page on top closes itself: a path that moved on is left alone.
                                  if (target && target->top() && *target->top() == route) {
                                      target->pop();
                                  }
                              });
                              return page;
                          });
}

} // namespace tessavane

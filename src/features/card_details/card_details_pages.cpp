#include "features/card_details/card_details_pages.h"

#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QPointer>

namespace tessavane {
namespace {

CardDetailsView* makePage(const NavigationRoute& route, CardDetailsIdentity identity, CardDetailOrigin origin,
                          const CardDetailsPageServices& services, NavigationPath& path, QWidget* parent)
{
    auto* page = new CardDetailsView(std::move(identity), origin, services, parent);
    page->setDismiss([target = QPointer<NavigationPath>(&path), route] {
        // Only the page on top closes itself: a path that moved on is left alone.
        if (target && target->top() && *target->top() == route) {
            target->pop();
        }
    });
    return page;
}

} // namespace

void registerCardDetailsPages(NavigationPageRegistry& registry, NavigationPath& path, CardDetailsPageServices services,
                              CardDetailsWindowRoutes windowRoutes)
{
    services.navigation = CatalogNavigationClient::openingOn(path);
    NavigationPath* target = &path;
    for (const std::string& type : CatalogNavigationOwner::routeTypes()) {
        const auto probe = CatalogDestinationPage::forRoute({type, "card"});
        if (!probe || probe->kind != CatalogDestinationPage::Kind::cardDetails) {
            continue;
        }
        registry.registerPage(type, [services, target](const NavigationRoute& route, QWidget* parent) -> QWidget* {
            const auto page = CatalogDestinationPage::forRoute(route);
            const CardDetailOrigin origin = page && page->origin ? *page->origin : CardDetailOrigin::catalog;
            return makePage(route, CardDetailsIdentity::catalog(CardID(route.identifier)), origin, services, *target,
                            parent);
        });
    }
    const auto origin = windowRoutes.origin;
    registry.registerPage(
        windowRoutes.ownedType, [services, target, origin](const NavigationRoute& route, QWidget* parent) -> QWidget* {
            return makePage(route, CardDetailsIdentity::owned(CollectionItemID(route.identifier)),
                            origin ? origin(route) : CardDetailOrigin::collection, services, *target, parent);
        });
    registry.registerPage(windowRoutes.catalogCardType,
                          [services, target, origin](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              return makePage(route, CardDetailsIdentity::catalog(CardID(route.identifier)),
                                              origin ? origin(route) : CardDetailOrigin::catalog, services, *target,
                                              parent);
                          });
}

} // namespace tessavane

/*
 * Copies the services into a factory that gives a wishlist destination a new view under the
 * caller's parent and answers null to any other destination.
 */
#include "features/wishlist/wishlist_pages.h"

namespace tessavane {

CatalogNavigationOwner::PageFactory wishlistCatalogPages(WishlistPageServices services)
{
    return [services](const CatalogDestinationPage& page, const NavigationRoute&, const CatalogNavigationContext&,
                      QWidget* parent) -> QWidget* {
        if (page.kind != CatalogDestinationPage::Kind::wishlist) {
            return nullptr;
        }
        return new WishlistView(services.dependencies, services.environment, parent);
    };
}

} // namespace tessavane

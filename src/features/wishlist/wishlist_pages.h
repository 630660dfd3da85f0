#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/wishlist/wishlist_view.h"

#include <optional>

namespace tessavane {

// What the wishlist page is built with, wherever it is shown.
struct WishlistPageServices {
    // None: the page stays on its progress indicator.
    std::optional<WishlistTrackedDependencies> dependencies;
    WishlistPageEnvironment environment;
};

// Builds the wishlist page for the wishlist destination of catalog navigation; no page for any other destination.
CatalogNavigationOwner::PageFactory wishlistCatalogPages(WishlistPageServices services);

} // namespace tessavane

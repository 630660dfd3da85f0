#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/catalog_browser/catalog_browser_pages.h"
#include "features/intelligence/set_intelligence_services.h"

#include <optional>

namespace tessavane {

// What the catalog destinations' series page, set list, missing cards and checklist screens are built with. The
// browser's navigation and route types are not read: those pages open through their destination's client.
struct SetListPageServices {
    CatalogBrowserPageServices browser;
    // None: the missing cards and checklist screens read nothing.
    std::optional<SetIntelligenceServices> intelligence;
};

// Builds the series page for a series destination, the set list for a set list destination, the missing cards
// screen of a set and a set's checklist in its starting mode.
CatalogNavigationOwner::PageFactory setListCatalogPages(SetListPageServices services);

} // namespace tessavane

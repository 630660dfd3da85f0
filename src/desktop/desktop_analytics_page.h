#pragma once

#include "features/analytics/collection_analytics_dependencies.h"
#include "features/card_details/catalog_navigation.h"

#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;
class NavigationPath;

// Shows the analytics page at the analytics destination, its model over `dependencies` (none: the page shows its
// section bar only). Its set, series and missing-cards pages are pushed through `navigation` on `path`; its owned
// cards open through the workspace with the analytics origin.
void registerDesktopAnalyticsPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                  std::optional<CollectionAnalyticsDependencies> dependencies,
                                  CatalogNavigationContext navigation, NavigationPath& path);

} // namespace tessavane

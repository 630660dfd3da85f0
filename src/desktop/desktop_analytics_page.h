#pragma once

#include "features/analytics/collection_analytics_dependencies.h"
#include "features/card_details/catalog_navigation.h"

#include <memory>
#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;
class NavigationPath;
class CollectionRepository;

// Shows the analytics page at the analytics destination, its model over `dependencies` (none: the page shows its
// section bar only). Its set, series and missing-cards pages are pushed through `navigation` on `path`; its owned
// cards open through the workspace with the analytics origin; a duplicate stack's trade change is written to
// `collection` (none offers no change) with the workspace's feedback.
void registerDesktopAnalyticsPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                  std::optional<CollectionAnalyticsDependencies> dependencies,
                                  CatalogNavigationContext navigation, NavigationPath& path,
                                  std::shared_ptr<CollectionRepository> collection);

} // namespace tessavane

/*
 * Registers a factory that builds the analytics view for its destination. Each call fills a fresh
 * environment with the navigation context, the column's path and the callbacks, then moves it into
 * a new view constructed with the given parent. The factory may run after this function returns,
 * so it captures copies and guarded pointers, not the reference parameters.
 */
#include "desktop/desktop_analytics_page.h"

#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_workspace.h"
#include "features/analytics/analytics_stack_trade_action.h"
#include "features/analytics/collection_analytics_view.h"
#include "ui/navigation/navigation_path.h"

#include <QPointer>

namespace tessavane {

void registerDesktopAnalyticsPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                  std::optional<CollectionAnalyticsDependencies> dependencies,
                                  CatalogNavigationContext navigation, NavigationPath& path,
                                  std::shared_ptr<CollectionRepository> collection)
{
    pages.registerPage(DesktopDestination::analytics,
                       [workspace = QPointer<DesktopWorkspace>(&workspace), dependencies, navigation,
                        path = QPointer<NavigationPath>(&path), collection](QWidget* parent) -> QWidget* {
                           CollectionAnalyticsView::Environment environment;
                           environment.navigation = navigation;
                           environment.path = path;
                           // The callback holds its own guarded pointer, so opening a card after
                           // the workspace is gone does nothing.
                           environment.openOwnedItem = [workspace](const CollectionItemID& item) {
                               if (workspace) {
                                   workspace->openOwned(item, CardDetailOrigin::analytics);
                               }
                           };
                           // The trade action needs a repository to write to and a workspace for
                           // feedback; lacking either, setForTrade is not assigned.
                           if (workspace && collection) {
                               environment.setForTrade =
                                   AnalyticsStackTradeAction(collection, workspace->actionFeedback()).callback();
                           }
                           return new CollectionAnalyticsView(dependencies, std::move(environment), parent);
                       });
}

} // namespace tessavane

/*
 * Registers the cloud sync settings page at its destination and the issue pages on the column's
 * routes. The page's environment is filled once here and copied into the factory, so views built
 * later share the same services, feedback and activation.
 */
#include "desktop/desktop_cloud_sync_page.h"

#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_workspace.h"
#include "features/cloud_sync/sync_pages.h"
#include "ui/navigation/navigation_path.h"
#include "ui/platform/window_activation.h"

#include <QPointer>

namespace tessavane {

void registerDesktopCloudSyncPage(DesktopDestinationPageRegistry& pages, NavigationPageRegistry& routePages,
                                  NavigationPath& path, DesktopWorkspace& workspace,
                                  std::optional<CloudSyncScreenServices> services, WindowActivation* activation)
{
    if (!services) {
        // Without services a factory is still registered, but it builds no widget, and the issue
        // routes are left out.
        pages.registerPage(DesktopDestination::cloudSync, [](QWidget*) -> QWidget* { return nullptr; });
        return;
    }
    registerSyncIssuesPages(routePages, path, {services->backend, &workspace.actionFeedback()});
    CloudSyncPageEnvironment environment;
    environment.services = *services;
    environment.feedback = &workspace.actionFeedback();
    environment.activation = activation;
    // A guarded pointer makes the callback do nothing once the column is gone.
    environment.openIssues = [column = QPointer<NavigationPath>(&path)] {
        if (column) {
            column->push(SyncRoutes::issues());
        }
    };
    pages.registerPage(DesktopDestination::cloudSync, [environment](QWidget* parent) -> QWidget* {
        return new CloudSyncSettingsView(environment, parent);
    });
}

} // namespace tessavane

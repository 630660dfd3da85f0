#pragma once

#include "features/cloud_sync/cloud_sync_settings_view.h"

#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;
class NavigationPageRegistry;
class NavigationPath;
class WindowActivation;

// Shows the cloud sync page at its destination, with the sync issues list and the conflict review on the column's
// routes; without the application's services the destination stays empty.
void registerDesktopCloudSyncPage(DesktopDestinationPageRegistry& pages, NavigationPageRegistry& routePages,
                                  NavigationPath& path, DesktopWorkspace& workspace,
                                  std::optional<CloudSyncScreenServices> services, WindowActivation* activation);

} // namespace tessavane

#pragma once

#include "features/install/desktop_install_services.h"

namespace tessavane {

class AppDependencies;

// The installation registration's services in the application: the Secret Service, this build's versions, the
// HTTPS client and the container's trust manifest.
DesktopInstallServices desktopInstallServices(const AppDependencies& dependencies);

} // namespace tessavane

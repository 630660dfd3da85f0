#include "app/desktop_install_wiring.h"

#include "app/app_dependencies.h"
#include "tessavane/build_config.h"

namespace tessavane {

DesktopInstallServices desktopInstallServices(const AppDependencies& dependencies)
{
    // The container has no trust manifest yet, so no registration endpoint is ever effective and nothing is sent.
    return {
        nullptr,
        DesktopInstallTelemetryClient::live(dependencies.httpTransport()),
        DesktopInstallSecretStore::live(),
        DesktopInstallVersionSnapshot::current(build::applicationVersion, std::nullopt),
    };
}

} // namespace tessavane

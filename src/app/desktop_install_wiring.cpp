#include "app/desktop_install_wiring.h"

#include "app/app_dependencies.h"
#include "tessavane/build_config.h"

namespace tessavane {

DesktopInstallServices desktopInstallServices(const AppDependencies& dependencies)
{
    (void)dependencies;
    // The container has no trust manifest yet, so no registration endpoint is ever effective and nothing is sent;
    // the client therefore has no transport behind it.
    return {
        nullptr,
        DesktopInstallTelemetryClient([](const HTTPRequest&) -> HTTPResponse {
            throw URLError(URLErrorCode::unsupportedURL, "No HTTPS transport");
        }),
        DesktopInstallSecretStore::live(),
        DesktopInstallVersionSnapshot::current(build::applicationVersion, std::nullopt),
    };
}

} // namespace tessavane

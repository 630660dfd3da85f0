#include "app/desktop_install_wiring.h"

#include "app/app_dependencies.h"
#include "domain/services/license/license_acceptance_store.h"

namespace tessavane {

DesktopInstallServices desktopInstallServices(const AppDependencies& dependencies)
{
    const ApplicationBundleInfo bundle = ApplicationBundleInfo::main();
    // The container has no trust manifest yet, so no registration endpoint is ever effective and nothing is sent.
    return {
        nullptr,
        DesktopInstallTelemetryClient::live(dependencies.httpTransport()),
        DesktopInstallSecretStore::live(),
        DesktopInstallVersionSnapshot::current(bundle.shortVersion, bundle.buildNumber),
    };
}

} // namespace tessavane

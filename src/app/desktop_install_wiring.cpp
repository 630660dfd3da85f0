#include "app/desktop_install_wiring.h"

#include "app/app_dependencies.h"
#include "domain/services/license/license_acceptance_store.h"
#include "features/install/trust_manifest_install_source.h"

namespace tessavane {

DesktopInstallServices desktopInstallServices(const AppDependencies& dependencies)
{
    const ApplicationBundleInfo bundle = ApplicationBundleInfo::main();
    return {
        std::make_shared<TrustManifestInstallSource>(dependencies.trustManifest()),
        DesktopInstallTelemetryClient::live(dependencies.httpTransport()),
        DesktopInstallSecretStore::live(),
        DesktopInstallVersionSnapshot::current(bundle.shortVersion, bundle.buildNumber),
    };
}

} // namespace tessavane

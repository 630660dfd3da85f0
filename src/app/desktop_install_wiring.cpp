/*
 * Builds the registration services from the container's trust manifest, HTTP transport and launch
 * policy, together with the live secret store and the main bundle's version and build number. Each
 * call wraps the manifest in a new install source.
 */
#include "app/desktop_install_wiring.h"

#include "app/app_dependencies.h"
#include "features/install/trust_manifest_install_source.h"
#include "services/license/license_acceptance_store.h"

namespace tessavane {

DesktopInstallServices desktopInstallServices(const AppDependencies& dependencies)
{
    const ApplicationBundleInfo bundle = ApplicationBundleInfo::main();
    return {
        .trustManifest = std::make_shared<TrustManifestInstallSource>(dependencies.catalogWiring().trustManifest()),
        .client = DesktopInstallTelemetryClient::live(dependencies.coreWiring().httpTransport()),
        .secrets = DesktopInstallSecretStore::live(),
        .versions = DesktopInstallVersionSnapshot::current(bundle.shortVersion, bundle.buildNumber),
        .policy = dependencies.launchPolicy(),
    };
}

} // namespace tessavane

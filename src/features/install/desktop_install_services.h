#pragma once

#include "features/install/desktop_install_manifest_source.h"
#include "features/launch/launch_policy.h"
#include "services/install/desktop_install_registration_coordinator.h"

#include <QCoroTask>

#include <memory>

namespace tessavane {

// What the launch model and the settings section build their registration coordinators from.
struct DesktopInstallServices {
    // None while the application has no trust manifest: then no manifest is ever effective.
    std::shared_ptr<DesktopInstallManifestSource> trustManifest;
    DesktopInstallTelemetryClient client;
    DesktopInstallSecretStore secrets;
    DesktopInstallVersionSnapshot versions;
    // Without background work (a test host) nothing is shown, refreshed or sent.
    LaunchPolicy policy = LaunchPolicy::forProcess();
};

// A coordinator as the application uses it: suppressed without background work, its manifest
// provider awaiting the trust manifest on the main thread while the coordinator works on a worker thread.
DesktopInstallRegistrationCoordinator makeDesktopInstallCoordinator(const DesktopInstallIdentityStore& store,
                                                                    const DesktopInstallServices& services);

// The trust manifest after a refresh, asked for from a worker thread: blocks it until the main thread answers.
std::optional<DesktopInstallManifestEndpoint>
refreshedManifestFromWorker(const std::weak_ptr<DesktopInstallManifestSource>& source);

} // namespace tessavane

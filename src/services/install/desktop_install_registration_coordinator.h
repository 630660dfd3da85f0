#pragma once

#include "models/install/desktop_install_manifest_endpoint.h"
#include "models/install/desktop_install_submit_result.h"
#include "services/install/desktop_install_identity_store.h"
#include "services/install/desktop_install_secret_store.h"
#include "services/install/desktop_install_telemetry_client.h"
#include "services/install/desktop_install_version_snapshot.h"

#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// Carries out the installation registration: whether the support-contact onboarding is due, the user's answer,
// registration, address changes, deletion, and the once-per-launch resend of pending work. Keeps no state of its
// own: everything persistent is the installation record and the keychain secret. Its operations block on the
// network; callers run them off the main thread.
class DesktopInstallRegistrationCoordinator {
public:
    // The current effective manifest after a non-forced refresh; none when there is no manifest. May block.
    using ManifestProvider = std::function<std::optional<DesktopInstallManifestEndpoint>()>;

    DesktopInstallRegistrationCoordinator(DesktopInstallIdentityStore store, DesktopInstallSecretStore secrets,
                                          DesktopInstallTelemetryClient client, bool isSuppressed,
                                          DesktopInstallVersionSnapshot versions, ManifestProvider manifest);

    bool shouldShowOnboarding(const std::optional<DesktopInstallManifestEndpoint>& manifest) const;
    DesktopInstallSubmitResult finishOnboarding(const std::optional<std::string>& emailInput) const;
    DesktopInstallSubmitResult sendRegistration(const std::optional<std::string>& email) const;
    DesktopInstallSubmitResult sendEmailUpdate(const std::optional<std::string>& email) const;
    DesktopInstallSubmitResult deleteInstallationRecord() const;
    // `manifest` none means not known yet: it is asked for.
    void retryPendingIfNeeded(const std::optional<DesktopInstallManifestEndpoint>& manifest) const;

    const DesktopInstallIdentityStore& store() const { return m_store; }
    const DesktopInstallSecretStore& secrets() const { return m_secrets; }
    bool isSuppressed() const { return m_isSuppressed; }

private:
    std::optional<std::string> endpoint() const;
    DesktopInstallSubmitResult confirmEmail(const UUID& id, const std::string& secret,
                                            const std::optional<std::string>& email) const;

    mutable DesktopInstallIdentityStore m_store;
    DesktopInstallSecretStore m_secrets;
    DesktopInstallTelemetryClient m_client;
    bool m_isSuppressed;
    DesktopInstallVersionSnapshot m_versions;
    ManifestProvider m_manifest;
};

} // namespace tessavane

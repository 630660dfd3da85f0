/*
 * Decides when an installation is registered, has its address updated or is deleted on the server,
 * and records the outcome in the identity store. Local changes during onboarding are stored before
 * sending, so a failed request leaves a pending state that retryPendingIfNeeded can pick up.
 * Registration takes two requests, register and then update the address, and only after both is
 * the record marked as registered. Skipped means that no attempt was completed because of the
 * state, suppression or a missing endpoint; failed means that a secret or the expected reply was
 * missing.
 */
#include "services/install/desktop_install_registration_coordinator.h"

#include "foundation/text/text_folding.h"
#include "models/install/desktop_install_email.h"

namespace tessavane {
namespace {

std::optional<std::string> endpointOf(const std::optional<DesktopInstallManifestEndpoint>& manifest)
{
    return manifest ? manifest->registrationURL : std::nullopt;
}

} // namespace

DesktopInstallRegistrationCoordinator::DesktopInstallRegistrationCoordinator(
    DesktopInstallIdentityStore store, DesktopInstallSecretStore secrets, DesktopInstallTelemetryClient client,
    bool isSuppressed, DesktopInstallVersionSnapshot versions, ManifestProvider manifest)
    : m_store(store)
    , m_secrets(std::move(secrets))
    , m_client(std::move(client))
    , m_isSuppressed(isSuppressed)
    , m_versions(std::move(versions))
    , m_manifest(std::move(manifest))
{
}

std::optional<std::string> DesktopInstallRegistrationCoordinator::endpoint() const
{
    // The provider is asked on each call, so two calls within one operation may give different
    // answers.
    return m_manifest ? endpointOf(m_manifest()) : std::nullopt;
}

bool DesktopInstallRegistrationCoordinator::shouldShowOnboarding(
    const std::optional<DesktopInstallManifestEndpoint>& manifest) const
{
    if (m_isSuppressed || !endpointOf(manifest)) {
        return false;
    }
    const DesktopInstallRecord record = m_store.load();
    // A removed installation is not asked again, whatever its onboarding flag says.
    if (record.registration == DesktopInstallRegistrationState::removed) {
        return false;
    }
    return !record.onboardingComplete;
}

DesktopInstallSubmitResult
DesktopInstallRegistrationCoordinator::finishOnboarding(const std::optional<std::string>& emailInput) const
{
    std::optional<std::string> email;
    // Blank input means no address and is accepted. Input that cannot be normalized returns before
    // anything is stored, so onboarding stays open.
    if (emailInput && !Text::isBlank(*emailInput)) {
        email = DesktopInstallEmail::normalize(*emailInput);
        if (!email) {
            return DesktopInstallSubmitResult::invalidEmail;
        }
    }
    m_store.completeOnboarding(email);
    return sendRegistration(email);
}

DesktopInstallSubmitResult
DesktopInstallRegistrationCoordinator::sendRegistration(const std::optional<std::string>& email) const
{
    const DesktopInstallRecord record = m_store.load();
    if (record.registration == DesktopInstallRegistrationState::removed) {
        return DesktopInstallSubmitResult::skipped;
    }
    // Registered alone is not enough to stop: with an address still pending the requests below are
    // sent.
    if (record.registration == DesktopInstallRegistrationState::registered &&
        record.emailSync == DesktopInstallEmailSync::synced) {
        return DesktopInstallSubmitResult::synced;
    }
    if (m_isSuppressed) {
        return DesktopInstallSubmitResult::skipped;
    }
    const auto url = endpoint();
    if (!url) {
        return DesktopInstallSubmitResult::skipped;
    }
    // The record above was loaded before this call and may lack an identifier; its registration
    // state is still the one that decides about the secret below.
    const UUID id = m_store.mintIfNeeded();
    auto secret = m_secrets.existing(id);
    if (!secret) {
        // A registered installation never gets a new secret.
        if (record.registration == DesktopInstallRegistrationState::registered) {
            return DesktopInstallSubmitResult::failed;
        }
        // The secret is obtained before the request, and without one nothing is sent. A later
        // attempt finds the stored secret through existing() and uses the same one.
        secret = m_secrets.loadOrCreate(id);
        if (!secret) {
            return DesktopInstallSubmitResult::failed;
        }
    }
    if (m_client.registerInstallation(*url, id, m_versions, *secret, email) != DesktopInstallServerReply::registered) {
        return DesktopInstallSubmitResult::failed;
    }
    // The registration is not recorded yet. If the address request fails, the state stays pending
    // and the next attempt registers again with the same identifier.
    return confirmEmail(id, *secret, email);
}

DesktopInstallSubmitResult
DesktopInstallRegistrationCoordinator::confirmEmail(const UUID& id, const std::string& secret,
                                                    const std::optional<std::string>& email) const
{
    const auto url = endpoint();
    if (!url) {
        return DesktopInstallSubmitResult::skipped;
    }
    // Sent even without an address, so that the server's copy matches the local choice. Any reply
    // other than emailUpdated leaves the record as it was.
    if (m_client.updateEmail(*url, id, secret, email) != DesktopInstallServerReply::emailUpdated) {
        return DesktopInstallSubmitResult::failed;
    }
    m_store.markRegistered();
    return DesktopInstallSubmitResult::synced;
}

// Sends the given address but does not store it. A later retry uses the address in the identity
// store, so the caller has to store it there first.
DesktopInstallSubmitResult
DesktopInstallRegistrationCoordinator::sendEmailUpdate(const std::optional<std::string>& email) const
{
    if (m_isSuppressed) {
        return DesktopInstallSubmitResult::skipped;
    }
    const auto url = endpoint();
    if (!url) {
        return DesktopInstallSubmitResult::skipped;
    }
    // Checked before mintIfNeeded, so that a removed installation gets no new identifier.
    if (m_store.load().registration == DesktopInstallRegistrationState::removed) {
        return DesktopInstallSubmitResult::skipped;
    }
    const UUID id = m_store.mintIfNeeded();
    // Loaded again because mintIfNeeded may just have created the record. A pending installation
    // must be registered first, and sendRegistration sends the address as part of that.
    if (m_store.load().registration == DesktopInstallRegistrationState::pending) {
        return sendRegistration(email);
    }
    const auto secret = m_secrets.existing(id);
    if (!secret) {
        return DesktopInstallSubmitResult::failed;
    }
    if (m_client.updateEmail(*url, id, *secret, email) != DesktopInstallServerReply::emailUpdated) {
        return DesktopInstallSubmitResult::failed;
    }
    m_store.markRegistered();
    return DesktopInstallSubmitResult::synced;
}

DesktopInstallSubmitResult DesktopInstallRegistrationCoordinator::deleteInstallationRecord() const
{
    if (m_isSuppressed) {
        return DesktopInstallSubmitResult::skipped;
    }
    const auto url = endpoint();
    if (!url) {
        return DesktopInstallSubmitResult::skipped;
    }
    const DesktopInstallRecord record = m_store.load();
    // Without an identifier there is nothing to delete on the server, and none is created just for
    // this.
    if (!record.id) {
        return DesktopInstallSubmitResult::skipped;
    }
    const auto secret = m_secrets.existing(*record.id);
    if (!secret) {
        return DesktopInstallSubmitResult::failed;
    }
    const DesktopInstallServerReply reply = m_client.deleteInstallation(*url, *record.id, *secret);
    // notFound counts as success, as the record is gone either way; this lets a deletion be
    // repeated when an earlier reply was lost. Other replies leave the local record unchanged.
    if (reply != DesktopInstallServerReply::deleted && reply != DesktopInstallServerReply::notFound) {
        return DesktopInstallSubmitResult::failed;
    }
    m_store.markRemoved();
    return DesktopInstallSubmitResult::synced;
}

void DesktopInstallRegistrationCoordinator::retryPendingIfNeeded(
    const std::optional<DesktopInstallManifestEndpoint>& manifest) const
{
    if (m_isSuppressed) {
        return;
    }
    const DesktopInstallRecord record = m_store.load();
    // Nothing is sent before the user has finished onboarding, after removal, or without an
    // identifier.
    if (record.registration == DesktopInstallRegistrationState::removed || !record.onboardingComplete || !record.id) {
        return;
    }
    if (record.registration == DesktopInstallRegistrationState::registered &&
        record.emailSync == DesktopInstallEmailSync::synced) {
        return;
    }
    // A manifest passed in takes precedence: if it has no URL, the provider is not asked and the
    // retry ends. The URL only decides whether to go on, since the send methods call endpoint()
    // themselves.
    const auto url = manifest ? manifest->registrationURL : endpoint();
    if (!url) {
        return;
    }
    // A registered installation needs only its address sent; a pending one goes through both
    // requests. The results are dropped because a failure leaves the stored state as it is, and
    // the next call tries again.
    if (record.registration == DesktopInstallRegistrationState::registered) {
        sendEmailUpdate(record.email);
    } else {
        sendRegistration(record.email);
    }
}

} // namespace tessavane

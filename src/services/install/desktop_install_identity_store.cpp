/*
 * Translates between the installation record and separate preference keys. load() builds a whole
 * record from them, and the other methods each move the record to a new state by writing only the
 * keys that change. Nothing is cached here, so each load() asks the preference store again.
 * Registration state and address sync are separate values: a registered installation can still
 * have an address waiting to be sent.
 */
#include "services/install/desktop_install_identity_store.h"

#include "foundation/preferences/preference_store.h"

namespace tessavane {
namespace {

void storeRegistration(PreferenceStore& defaults, DesktopInstallRegistrationState state)
{
    defaults.setText(DesktopInstallIdentityStore::registrationKey,
                     std::string(desktopInstallRegistrationStateNames.toString(state)));
}

void storeSync(PreferenceStore& defaults, DesktopInstallEmailSync sync)
{
    defaults.setText(DesktopInstallIdentityStore::emailSyncKey,
                     std::string(desktopInstallEmailSyncNames.toString(sync)));
}

} // namespace

DesktopInstallIdentityStore::DesktopInstallIdentityStore(PreferenceStore& defaults)
    : m_defaults(&defaults)
{
}

DesktopInstallRecord DesktopInstallIdentityStore::load() const
{
    DesktopInstallRecord record;
    if (const auto id = m_defaults->textValue(idKey)) {
        // An identifier that cannot be parsed counts as none, so the next mintIfNeeded stores a
        // new one over it.
        record.id = UUID::fromString(*id);
    }
    record.onboardingComplete = m_defaults->boolValue(onboardingCompleteKey).value_or(false);
    const auto registration = m_defaults->textValue(registrationKey);
    record.registration = registration ? desktopInstallRegistrationStateNames.fromString(*registration)
                                             .value_or(DesktopInstallRegistrationState::pending)
                                       : DesktopInstallRegistrationState::pending;
    if (auto email = m_defaults->textValue(emailKey); email && !email->empty()) {
        record.email = std::move(*email);
    }
    const auto sync = m_defaults->textValue(emailSyncKey);
    // Only the exact text "pending" means pending; a missing or unknown value reads as synced, so
    // it does not cause a send by itself.
    record.emailSync = sync == "pending" ? DesktopInstallEmailSync::pending : DesktopInstallEmailSync::synced;
    return record;
}

UUID DesktopInstallIdentityStore::mintIfNeeded()
{
    if (const auto id = load().id) {
        return *id;
    }
    const UUID id = UUID::random();
    m_defaults->setText(idKey, id.lowercasedString());
    // A state that is already stored survives a new identifier, so a "removed" installation does
    // not become pending here.
    if (!m_defaults->textValue(registrationKey)) {
        storeRegistration(*m_defaults, DesktopInstallRegistrationState::pending);
    }
    return id;
}

UUID DesktopInstallIdentityStore::replaceIdentity()
{
    const UUID id = UUID::random();
    m_defaults->setText(idKey, id.lowercasedString());
    // Unlike mintIfNeeded, this overwrites the registration state, since the new identifier has
    // not been registered yet.
    storeRegistration(*m_defaults, DesktopInstallRegistrationState::pending);
    m_defaults->setBool(onboardingCompleteKey, true);
    return id;
}

void DesktopInstallIdentityStore::completeOnboarding(const std::optional<std::string>& email)
{
    mintIfNeeded();
    m_defaults->setBool(onboardingCompleteKey, true);
    storeEmail(email);
    // Without an address there is nothing to send, so the sync state is synced at once.
    storeSync(*m_defaults, email ? DesktopInstallEmailSync::pending : DesktopInstallEmailSync::synced);
}

void DesktopInstallIdentityStore::setEmail(const std::optional<std::string>& email)
{
    mintIfNeeded();
    m_defaults->setBool(onboardingCompleteKey, true);
    storeEmail(email);
    // Pending even when the address is removed, because the removal has to be sent as well.
    storeSync(*m_defaults, DesktopInstallEmailSync::pending);
}

void DesktopInstallIdentityStore::markRegistered()
{
    storeRegistration(*m_defaults, DesktopInstallRegistrationState::registered);
    // Registration and address are settled together, so call this only once the address has been
    // accepted too.
    storeSync(*m_defaults, DesktopInstallEmailSync::synced);
}

void DesktopInstallIdentityStore::markPendingAgain()
{
    storeRegistration(*m_defaults, DesktopInstallRegistrationState::pending);
    m_defaults->setBool(onboardingCompleteKey, true);
}

void DesktopInstallIdentityStore::markRemoved()
{
    // The identifier stays stored; the state "removed" is what tells readers of the record that it
    // is no longer in use. The address is deleted, and synced leaves no address change waiting.
    storeRegistration(*m_defaults, DesktopInstallRegistrationState::removed);
    m_defaults->remove(emailKey);
    storeSync(*m_defaults, DesktopInstallEmailSync::synced);
    m_defaults->setBool(onboardingCompleteKey, true);
}

void DesktopInstallIdentityStore::storeEmail(const std::optional<std::string>& email)
{
    if (email) {
        m_defaults->setText(emailKey, *email);
    } else {
        // No address is kept as a missing key rather than as empty text, though load() treats both
        // alike.
        m_defaults->remove(emailKey);
    }
}

} // namespace tessavane

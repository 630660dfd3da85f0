#pragma once

#include "models/install/desktop_install_record.h"

#include <optional>
#include <string>

namespace tessavane {

class PreferenceStore;

// Reads and changes the installation record in the user-defaults store, under "tessavane.desktop.install.".
// Every operation writes its keys at once.
class DesktopInstallIdentityStore {
public:
    static constexpr const char* idKey = "tessavane.desktop.install.id";
    static constexpr const char* onboardingCompleteKey = "tessavane.desktop.install.onboardingComplete";
    static constexpr const char* registrationKey = "tessavane.desktop.install.registration";
    static constexpr const char* emailKey = "tessavane.desktop.install.email";
    static constexpr const char* emailSyncKey = "tessavane.desktop.install.emailSync";

    explicit DesktopInstallIdentityStore(PreferenceStore& defaults);

    // Unreadable or unknown values fall back to the empty record's.
    DesktopInstallRecord load() const;
    // The stored identifier, or a new one that is stored (with "pending" when no registration state is stored).
    UUID mintIfNeeded();
    // A new identifier, registration pending, onboarding complete; the address stays.
    UUID replaceIdentity();
    void completeOnboarding(const std::optional<std::string>& email);
    // Stores or removes the address and marks the change as not yet sent.
    void setEmail(const std::optional<std::string>& email);
    void markRegistered();
    void markPendingAgain();
    void markRemoved();

    PreferenceStore& defaults() const { return *m_defaults; }

private:
    void storeEmail(const std::optional<std::string>& email);

    PreferenceStore* m_defaults;
};

} // namespace tessavane

#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/json/enum_names.h"

#include <optional>
#include <string>

namespace tessavane {

enum class DesktopInstallRegistrationState {
    // The service has not confirmed a registration.
    pending,
    // Registration and address confirmed.
    registered,
    // The user had the service delete the record.
    removed,
};

inline constexpr auto desktopInstallRegistrationStateNames = enumNames<DesktopInstallRegistrationState>(
    {"registration state"}, {
                                {DesktopInstallRegistrationState::pending, "pending"},
                                {DesktopInstallRegistrationState::registered, "registered"},
                                {DesktopInstallRegistrationState::removed, "removed"},
                            });

enum class DesktopInstallEmailSync {
    // The stored address, or its removal, has not reached the service yet.
    pending,
    synced,
};

inline constexpr auto desktopInstallEmailSyncNames =
    enumNames<DesktopInstallEmailSync>({"e-mail sync state"}, {
                                                                  {DesktopInstallEmailSync::pending, "pending"},
                                                                  {DesktopInstallEmailSync::synced, "synced"},
                                                              });

// What this computer keeps about its registration with the maker's service.
struct DesktopInstallRecord {
    std::optional<UUID> id;
    bool onboardingComplete = false;
    DesktopInstallRegistrationState registration = DesktopInstallRegistrationState::pending;
    // Already normalised.
    std::optional<std::string> email;
    DesktopInstallEmailSync emailSync = DesktopInstallEmailSync::synced;

    static DesktopInstallRecord empty() { return {}; }

    friend bool operator==(const DesktopInstallRecord&, const DesktopInstallRecord&) = default;
};

} // namespace tessavane

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The versions sent with a registration.
struct DesktopInstallVersionSnapshot {
    std::string appVersion;
    std::string buildNumber;
    // The operating system's version as three numbers (the wire name is kept from the original service).
    std::string systemVersion;

    // From the application's version and build (trimmed; "0" when missing or blank) and the running system.
    static DesktopInstallVersionSnapshot current(std::optional<std::string_view> appVersion,
                                                 std::optional<std::string_view> buildNumber);

    // "VERSION_ID" of an os-release text as three numbers ("12" gives "12.0.0"); else the first three numbers of the
    // kernel release ("6.1.0-18-amd64" gives "6.1.0"); "0.0.0" when neither has a number.
    static std::string operatingSystemVersion(std::optional<std::string_view> osRelease,
                                              std::string_view kernelRelease);

    friend bool operator==(const DesktopInstallVersionSnapshot&, const DesktopInstallVersionSnapshot&) = default;
};

} // namespace tessavane

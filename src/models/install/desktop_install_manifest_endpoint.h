#pragma once

#include <optional>
#include <string>

namespace tessavane {

// What the registration reads of an effective trust manifest: its registration URL (https with a host), none when
// the manifest has no usable desktop-install section.
struct DesktopInstallManifestEndpoint {
    std::optional<std::string> registrationURL;

    friend bool operator==(const DesktopInstallManifestEndpoint&, const DesktopInstallManifestEndpoint&) = default;
};

} // namespace tessavane

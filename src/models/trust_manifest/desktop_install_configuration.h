#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The manifest's optional desktop-install section. It is read leniently: a malformed section switches desktop
// install off instead of rejecting the manifest.
struct DesktopInstallSeparation;

struct DesktopInstallConfiguration {
    bool enabled = false;
    std::optional<std::string> url;

    // Throws JSONCoding::DecodingError for bytes that are not JSON and TrustManifestRejection::malformedJSON for
    // a top level that is not an object.
    static DesktopInstallSeparation separating(std::string_view bytes);
    // None unless the value is an object whose "enabled" is a JSON boolean.
    static std::optional<DesktopInstallConfiguration> lenient(const nlohmann::json* value);
    // Only the JSON literals true and false.
    static std::optional<bool> strictBool(const nlohmann::json* value);

    // The endpoint as a trimmed https URL with a host; none when disabled or unusable.
    std::optional<std::string> registrationURL() const;

    // The ordinary form: "enabled" a required boolean, "url" an optional text. Throws JSONCoding::DecodingError.
    static DesktopInstallConfiguration fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    friend bool operator==(const DesktopInstallConfiguration&, const DesktopInstallConfiguration&) = default;
};

struct DesktopInstallSeparation {
    // The document without its top-level "desktopInstall" member.
    nlohmann::json remainder;
    std::optional<DesktopInstallConfiguration> configuration;
};

} // namespace tessavane

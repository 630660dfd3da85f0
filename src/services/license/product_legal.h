#pragma once

#include "tessavane/build_config.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The maker's public legal pages, on the release host.
namespace ProductLegal {
inline constexpr std::string_view origin = build::legalOrigin;
std::optional<std::string> privacyPolicyURL();
std::optional<std::string> supportURL();
std::optional<std::string> termsURL();
// `relative` resolved against `base` (an absolute address ending in "/"); none when it cannot be resolved.
std::optional<std::string> resolve(std::string_view base, std::string_view relative);
} // namespace ProductLegal

// The maker's contact mail links.
namespace ProductContact {
inline constexpr std::string_view privacyAddress = "privacy@tessavane.app";
inline constexpr std::string_view supportAddress = "support@tessavane.app";
// "mailto:" and the address, percent-encoded except letters, digits, "@", "." and "-".
std::string mailto(std::string_view address);
std::string privacyMailto();
std::string supportMailto();
} // namespace ProductContact

} // namespace tessavane

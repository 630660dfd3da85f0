#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::DesktopInstallEmail {

// The support address in the one form that is stored and sent: trimmed and lower-cased; none when it is not a
// plausible address (printable ASCII without spaces or backslashes, one "@", a dotted domain, 3 to 254 characters).
std::optional<std::string> normalize(std::string_view input);

} // namespace tessavane::DesktopInstallEmail

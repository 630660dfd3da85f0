/*
 * Checks a typed address step by step and returns its canonical form, or none at the first failed
 * test. Lower-casing comes last, on text already known to be ASCII.
 */
#include "models/install/desktop_install_email.h"

#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"

#include <algorithm>

namespace tessavane::DesktopInstallEmail {

std::optional<std::string> normalize(std::string_view input)
{
    const std::string trimmed = Text::trimmed(input);
    const std::size_t length = Text::characterCount(trimmed);
    if (length < 3 || length > 254) {
        return std::nullopt;
    }
    // Works on bytes: 33 to 126 leaves out the space (32), control codes and every byte of a
    // multi-byte UTF-8 character.
    const bool printable = std::all_of(trimmed.begin(), trimmed.end(), [](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        return code >= 33 && code <= 126 && code != '\\';
    });
    if (!printable) {
        return std::nullopt;
    }
    const auto at = trimmed.find('@');
    if (at == std::string::npos || trimmed.find('@', at + 1) != std::string::npos || at == 0) {
        return std::nullopt;
    }
    const std::string_view domain = std::string_view(trimmed).substr(at + 1);
    // The search for a dot must stay first: for "a@" the domain is empty, and front() and back()
    // on an empty view are undefined.
    if (domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.' ||
        domain.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string result = trimmed;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; });
    return result;
}

} // namespace tessavane::DesktopInstallEmail

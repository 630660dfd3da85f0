/*
 * Splits a URL reference into scheme and host after refusing text with disallowed characters or
 * broken percent escapes. The check covers the whole text first, so the later cuts see printable
 * ASCII only. Path, query and port are not kept.
 */
#include "models/trust_manifest/manifest_url.h"

#include "foundation/text/text_folding.h"

namespace tessavane {
namespace {

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') ||
           (character >= 'A' && character <= 'F');
}

bool isAlpha(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool isURLCharacter(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    // Leaves 0x21 to 0x7E; the unsigned byte puts every non-ASCII byte above the upper bound.
    if (byte <= 0x20 || byte >= 0x7F) {
        return false;
    }
    constexpr std::string_view refused = "\"<>\\^`{|}";
    return refused.find(character) == std::string_view::npos;
}

bool hasValidCharacters(std::string_view text)
{
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (!isURLCharacter(text[index])) {
            return false;
        }
        // The length test comes first so that the digit reads stay in range: "%4" fails on length,
        // "%4G" on its second digit.
        if (text[index] == '%' &&
            (index + 2 >= text.size() || !isHexDigit(text[index + 1]) || !isHexDigit(text[index + 2]))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> schemeOf(std::string_view text)
{
    if (text.empty() || !isAlpha(text.front())) {
        return std::nullopt;
    }
    for (std::size_t index = 1; index < text.size(); ++index) {
        const char character = text[index];
        if (character == ':') {
            return std::string(text.substr(0, index));
        }
        const bool schemeCharacter = isAlpha(character) || (character >= '0' && character <= '9') || character == '+' ||
                                     character == '-' || character == '.';
        if (!schemeCharacter) {
            // A slash before any colon ends the search, so "a/b:c" has no scheme, while "host:80"
            // reads as scheme "host".
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string hostOf(std::string_view authority)
{
    // User information goes first, since its own colon would otherwise end the host:
    // "user:x@host:443" becomes "host:443", then "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // A bracketed IPv6 address holds colons, so it is cut at the bracket: "[::1]:443" gives
    // "[::1]".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return std::string(close == std::string_view::npos ? authority : authority.substr(0, close + 1));
    }
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        authority = authority.substr(0, colon);
    }
    return std::string(authority);
}

} // namespace

std::optional<ManifestURL> ManifestURL::parse(std::string_view text)
{
    if (text.empty() || !hasValidCharacters(text)) {
        return std::nullopt;
    }
    ManifestURL url;
    url.scheme = schemeOf(text);
    std::string_view rest = url.scheme ? text.substr(url.scheme->size() + 1) : text;
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        url.host = hostOf(rest.substr(0, rest.find_first_of("/?#")));
    }
    return url;
}

bool ManifestURL::isHTTPS() const
{
    return scheme && Text::asciiLowercased(*scheme) == "https";
}

} // namespace tessavane

/*
 * Splits absolute URLs into parts, percent-encodes pieces of new ones and tests hosts and record
 * addresses. parse() is the base: path(), host() and usableURL() depend on it, and it checks
 * structure, not the characters behind the scheme. The two encoders share encoded() and differ in
 * the bytes they keep. isLoopbackHost() expects a bare host as parse() delivers it, without port
 * or brackets.
 */
#include "data/providers/tcgdex/client/tcgdex_url.h"

#include "foundation/text/percent_encoding.h"

#include <algorithm>
#include <array>

namespace tessavane::TCGdexURL {
namespace {

bool isAlphaNumeric(unsigned char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

bool isUnreserved(unsigned char character)
{
    return isAlphaNumeric(character) || character == '-' || character == '.' || character == '_' || character == '~';
}

bool isSubDelimiter(unsigned char character)
{
    return std::string_view("!$&'()*+,;=").find(static_cast<char>(character)) != std::string_view::npos;
}

// Works on bytes, so a UTF-8 character gives one escape per byte: "é" becomes "%C3%A9".
std::string encoded(std::string_view text, bool (*keep)(unsigned char))
{
    static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string result;
    result.reserve(text.size());
    for (const char raw : text) {
        // Without the cast, a byte above 0x7F could be negative where char is signed, and the
        // shift below would index outside the table.
        const auto character = static_cast<unsigned char>(raw);
        if (keep(character)) {
            result += raw;
        } else {
            result += '%';
            result += hex[character >> 4];
            result += hex[character & 0x0F];
        }
    }
    return result;
}

bool isSchemeCharacter(char character, bool first)
{
    const auto byte = static_cast<unsigned char>(character);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
        return true;
    }
    return !first && ((byte >= '0' && byte <= '9') || character == '+' || character == '-' || character == '.');
}

} // namespace

std::optional<TCGdexURLParts> parse(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < colon; ++index) {
        if (!isSchemeCharacter(url[index], index == 0)) {
            return std::nullopt;
        }
    }
    // Addresses without an authority part, such as "mailto:x", are refused here. The test also
    // ensures that the substr at colon + 3 stays in range.
    if (url.substr(colon + 1, 2) != "//") {
        return std::nullopt;
    }
    TCGdexURLParts parts;
    parts.scheme = std::string(url.substr(0, colon));
    auto rest = url.substr(colon + 3);
    const auto fragmentStart = rest.find('#');
    if (fragmentStart != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(fragmentStart + 1));
        rest = rest.substr(0, fragmentStart);
    }
    const auto queryStart = rest.find('?');
    if (queryStart != std::string_view::npos) {
        parts.query = std::string(rest.substr(queryStart + 1));
        rest = rest.substr(0, queryStart);
    }
    const auto pathStart = rest.find('/');
    parts.authority = std::string(rest.substr(0, pathStart));
    parts.path = pathStart == std::string_view::npos ? std::string() : std::string(rest.substr(pathStart));
    std::string_view hostAndPort = parts.authority;
    // The last "@" ends the user part, so an earlier one is not mistaken for the start of the
    // host.
    if (const auto at = hostAndPort.rfind('@'); at != std::string_view::npos) {
        hostAndPort = hostAndPort.substr(at + 1);
    }
    // An IPv6 literal contains colons, so it is read up to its bracket and not to the first colon:
    // "[::1]:8080" gives "::1". A missing "]" fails the whole parse.
    if (!hostAndPort.empty() && hostAndPort.front() == '[') {
        const auto close = hostAndPort.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        parts.host = std::string(hostAndPort.substr(1, close - 1));
    } else {
        parts.host = std::string(hostAndPort.substr(0, hostAndPort.find(':')));
    }
    return parts;
}

// Empty both for text that does not parse and for a URL without a path; callers that must tell
// these apart need parse().
std::string path(std::string_view url)
{
    const auto parts = parse(url);
    return parts ? parts->path : std::string();
}

std::string host(std::string_view url)
{
    const auto parts = parse(url);
    return parts ? parts->host : std::string();
}

// "/", "?", "#" and "%" are escaped, so "a/b" becomes "a%2Fb" and stays one segment. The input
// must not be encoded yet, or its "%" is escaped again.
std::string percentEncodedPathSegment(std::string_view segment)
{
    return encoded(segment, [](unsigned char character) {
        return isUnreserved(character) || isSubDelimiter(character) || character == ':' || character == '@';
    });
}

// Stricter than the path form on "&", "=" and "+", which would otherwise split a pair or be read
// as a blank: "a&b=c" becomes "a%26b%3Dc".
std::string percentEncodedQueryComponent(std::string_view component)
{
    return encoded(component, [](unsigned char character) {
        return isUnreserved(character) || character == ':' || character == '@' || character == '/' || character == '?';
    });
}

std::string percentDecoded(std::string_view text)
{
    return PercentEncoding::decodedLeniently(text);
}

std::optional<std::string> usableURL(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    // parse() would let blanks and control characters through, so they are tested here. Bytes from
    // 0x80 up pass, and accepted text is returned unchanged.
    const bool hasBlankOrControl = std::any_of(text->begin(), text->end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return byte <= 0x20 || byte == 0x7F;
    });
    if (hasBlankOrControl || !parse(*text)) {
        return std::nullopt;
    }
    return text;
}

bool isLoopbackHost(std::string_view host)
{
    std::string lower(host);
    for (auto& character : lower) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    if (lower == "localhost" || lower == "::1") {
        return true;
    }
    // An IPv4 literal in 127.0.0.0/8: four decimal parts, the first 127.
    int parts = 0;
    std::size_t start = 0;
    // The bound includes size(), so a closing dot yields an empty part and "127.0.0.1." is
    // refused, as is an empty host.
    while (start <= lower.size()) {
        const auto end = std::min(lower.find('.', start), lower.size());
        const auto part = std::string_view(lower).substr(start, end - start);
        // The length and digit tests come before std::stoi, which therefore sees one to three
        // digits and cannot throw.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoi(std::string(part)) > 255 || (parts == 0 && part != "127")) {
            return false;
        }
        ++parts;
        start = end + 1;
    }
    // Short forms such as "127.1" end with two parts and are refused, as are addresses with five.
    return parts == 4;
}

} // namespace tessavane::TCGdexURL

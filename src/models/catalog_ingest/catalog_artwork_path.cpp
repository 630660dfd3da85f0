/*
 * Reads the series out of a picture address without fetching anything. The address is checked and
 * cut down to its path, the path is split at slashes into decoded pieces, and the second piece is
 * returned once the count and the language piece look right. For the path /en/base/base1/4 the
 * pieces are en, base, base1 and 4, so the result is base. A failure at any step gives no value.
 */
#include "models/catalog_ingest/catalog_artwork_path.h"

#include "foundation/text/percent_encoding.h"
#include "foundation/text/text_folding.h"

#include <vector>

namespace tessavane::catalog_provider {
namespace {

bool isAllowedURLCharacter(unsigned char character)
{
    // Rejects controls, the space, DEL and every byte of a non-ASCII character; such characters
    // must arrive percent-encoded.
    if (character <= 0x20 || character >= 0x7f) {
        return false;
    }
    switch (character) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return false;
    default:
        return true;
    }
}

bool isSchemeCharacter(char character, bool first)
{
    const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    if (first) {
        return letter;
    }
    return letter || (character >= '0' && character <= '9') || character == '+' || character == '-' || character == '.';
}

// The path of an absolute or relative address; no value when the text is not a well-formed address.
std::optional<std::string_view> pathOf(std::string_view url)
{
    if (url.empty()) {
        return std::nullopt;
    }
    for (const char character : url) {
        if (!isAllowedURLCharacter(static_cast<unsigned char>(character))) {
            return std::nullopt;
        }
    }
    std::string_view rest = url;
    const auto colon = rest.find(':');
    const auto firstDelimiter = rest.find_first_of("/?#");
    // A colon ends a scheme only before the first slash, question mark or hash; in "a/b:c" it
    // belongs to the path. With no delimiter, npos is larger than any colon position, so the test
    // still holds.
    if (colon != std::string_view::npos && colon > 0 && colon < firstDelimiter) {
        bool isScheme = true;
        for (std::size_t index = 0; index < colon; ++index) {
            isScheme = isScheme && isSchemeCharacter(rest[index], index == 0);
        }
        if (isScheme) {
            rest.remove_prefix(colon + 1);
        }
    }
    // Skips the host part. The clamp to size matters because npos means that nothing follows the
    // host, and removing more than the view holds is undefined.
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        rest.remove_prefix(std::min(rest.find_first_of("/?#"), rest.size()));
    }
    return rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
}

std::optional<std::vector<std::string>> nonEmptyPieces(std::string_view path)
{
    std::vector<std::string> pieces;
    while (!path.empty()) {
        // A slash at position 0 marks an empty piece, which is skipped, so leading, doubled and
        // trailing slashes do not shift the positions.
        const auto slash = std::min(path.find('/'), path.size());
        if (slash > 0) {
            // Decoding comes after the split, so an encoded slash stays inside its piece. One
            // undecodable piece rejects the whole path.
            auto piece = PercentEncoding::decoded(path.substr(0, slash));
            if (!piece) {
                return std::nullopt;
            }
            pieces.push_back(std::move(*piece));
        }
        path.remove_prefix(std::min(slash + 1, path.size()));
    }
    return pieces;
}

} // namespace

namespace CatalogArtworkPath {

std::optional<std::string> seriesID(std::optional<std::string_view> remoteURL)
{
    if (!remoteURL) {
        return std::nullopt;
    }
    const auto path = pathOf(*remoteURL);
    if (!path) {
        return std::nullopt;
    }
    const auto pieces = nonEmptyPieces(*path);
    // Language, series and set must be present; the file piece may be missing.
    if (!pieces || pieces->size() < 3) {
        return std::nullopt;
    }
    // Language folders are two-letter codes or "univ".
    if ((*pieces)[0].size() >= 5) {
        return std::nullopt;
    }
    auto series = Text::trimmed((*pieces)[1]);
    if (series.empty()) {
        return std::nullopt;
    }
    return series;
}

} // namespace CatalogArtworkPath

} // namespace tessavane::catalog_provider

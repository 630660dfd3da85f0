/*
 * Splits an artwork path at its slashes and accepts just the exact four-part layout of a card
 * picture; reading a series out of a URL is handed to the catalog ingest's function.
 */
#include "models/artwork/catalog_artwork_path.h"

#include "models/catalog_ingest/catalog_artwork_path.h"

#include <vector>

namespace tessavane::CatalogArtworkPath {
namespace {

// The parts are views into text, so they must not outlive it. "/a//b/" gives "a" and "b".
std::vector<std::string_view> nonEmptyComponents(std::string_view text)
{
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without another slash, find returns npos; clamping it to the size makes the next start
        // pass the end and stops the loop.
        const auto end = std::min(text.find('/', start), text.size());
        if (end > start) {
            components.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

} // namespace

std::optional<CardArtwork> parse(std::string_view relativePath)
{
    const auto components = nonEmptyComponents(relativePath);
    // The size test comes first because the indexing after it relies on four parts.
    if (components.size() != 4 || components[0] != "Images" || components[1] != "Cards" ||
        !components[2].starts_with("card.")) {
        return std::nullopt;
    }
    const CardID cardID{std::string(components[2])};
    if (components[3] == "small.webp") {
        return CardArtwork{cardID, ImageKind::cardSmall};
    }
    if (components[3] == "large.webp") {
        return CardArtwork{cardID, ImageKind::cardLarge};
    }
    return std::nullopt;
}

std::optional<std::string> seriesID(std::optional<std::string_view> remoteURL)
{
    return catalog_provider::CatalogArtworkPath::seriesID(remoteURL);
}

} // namespace tessavane::CatalogArtworkPath

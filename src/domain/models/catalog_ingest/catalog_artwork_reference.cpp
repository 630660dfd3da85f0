#include "domain/models/catalog_ingest/catalog_artwork_reference.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CatalogArtworkKind, std::string_view>, 5> names{{
    {CatalogArtworkKind::cardSmall, "cardSmall"},
    {CatalogArtworkKind::cardLarge, "cardLarge"},
    {CatalogArtworkKind::setLogo, "setLogo"},
    {CatalogArtworkKind::setSymbol, "setSymbol"},
    {CatalogArtworkKind::seriesLogo, "seriesLogo"},
}};

} // namespace

std::string_view toString(CatalogArtworkKind kind)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == kind) {
            return name;
        }
    }
    return {};
}

std::optional<CatalogArtworkKind> catalogArtworkKindFromString(std::string_view text)
{
    for (const auto& [kind, name] : names) {
        if (name == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace tessavane

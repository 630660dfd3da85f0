/*
 * Translates artwork kinds to and from their texts through one shared table, so both directions
 * agree.
 */
#include "models/catalog_ingest/catalog_artwork_reference.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// A new kind needs an entry here as well as in the enum. The texts are stored, so changing one
// would leave values already written under the old text without a match.
constexpr auto catalogArtworkReferenceNames =
    enumNames<CatalogArtworkKind>({"catalog artwork kind"}, {
                                                                {CatalogArtworkKind::cardSmall, "cardSmall"},
                                                                {CatalogArtworkKind::cardLarge, "cardLarge"},
                                                                {CatalogArtworkKind::setLogo, "setLogo"},
                                                                {CatalogArtworkKind::setSymbol, "setSymbol"},
                                                                {CatalogArtworkKind::seriesLogo, "seriesLogo"},
                                                            });

} // namespace

std::string_view toString(CatalogArtworkKind kind)
{
    return catalogArtworkReferenceNames.toString(kind);
}

std::optional<CatalogArtworkKind> catalogArtworkKindFromString(std::string_view text)
{
    return catalogArtworkReferenceNames.fromString(text);
}

} // namespace tessavane

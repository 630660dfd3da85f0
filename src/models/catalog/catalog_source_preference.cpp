/*
 * Turns the catalog source preference into its stored text and back, by a strict table lookup or
 * by a tolerant reader that falls back to download.
 */
#include "models/catalog/catalog_source_preference.h"

#include "foundation/json/enum_names.h"
#include "foundation/text/text_folding.h"

namespace tessavane {
namespace {

constexpr auto preferenceNames =
    enumNames<CatalogSourcePreference>({}, {
                                               {CatalogSourcePreference::download, "download"},
                                               {CatalogSourcePreference::desktopOnly, "macOnly"},
                                           });

} // namespace

std::string_view toString(CatalogSourcePreference value)
{
    return preferenceNames.toString(value, "download");
}

std::optional<CatalogSourcePreference> catalogSourcePreferenceFromString(std::string_view text)
{
    return preferenceNames.fromString(text);
}

CatalogSourcePreference resolvedCatalogSourcePreference(std::optional<std::string_view> stored)
{
    // Does not consult preferenceNames, so this literal must change together with the table's.
    // Trimming leaves case alone: " macOnly " matches, "maconly" reads as download.
    if (stored && Text::trimmed(*stored) == "macOnly") {
        return CatalogSourcePreference::desktopOnly;
    }
    return CatalogSourcePreference::download;
}

} // namespace tessavane

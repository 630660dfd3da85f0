/*
 * Names the source preferences and reads them back, strictly for exact text and leniently for a
 * stored value.
 */
#include "domain/models/catalog/catalog_source_preference.h"

#include "foundation/text/text_folding.h"

namespace tessavane {

std::string_view toString(CatalogSourcePreference value)
{
    return value == CatalogSourcePreference::macOnly ? "macOnly" : "download";
}

std::optional<CatalogSourcePreference> catalogSourcePreferenceFromString(std::string_view text)
{
    if (text == "download") {
        return CatalogSourcePreference::download;
    }
    if (text == "macOnly") {
        return CatalogSourcePreference::macOnly;
    }
    return std::nullopt;
}

// Only "macOnly", after trimming, selects that option; an absent or unknown value gives download,
// so callers get no failure result.
CatalogSourcePreference resolvedCatalogSourcePreference(std::optional<std::string_view> stored)
{
    if (stored && Text::trimmed(*stored) == "macOnly") {
        return CatalogSourcePreference::macOnly;
    }
    return CatalogSourcePreference::download;
}

} // namespace tessavane

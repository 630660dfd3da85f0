/*
 * Chooses where a set's logo comes from: hasLocalLogoOverride decides for both the artwork path
 * and the download URL, so a non-blank user logo replaces the store path and withholds the
 * provider's URL together.
 */
#include "models/catalog/expansion_set.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_artwork_paths.h"

namespace tessavane {

bool ExpansionSet::hasLocalLogoOverride() const
{
    return localLogoRelativePath && !Text::isBlank(*localLogoRelativePath);
}

std::string ExpansionSet::artworkRelativePath() const
{
    if (hasLocalLogoOverride()) {
        return Text::trimmed(*localLogoRelativePath);
    }
    return CatalogArtworkPaths::relativePath(id, ImageKind::setLogo);
}

std::optional<std::string> ExpansionSet::providerLogoFetchURL() const
{
    if (hasLocalLogoOverride()) {
        return std::nullopt;
    }
    return logoRemoteURL;
}

} // namespace tessavane

#include "domain/models/catalog/expansion_set.h"

#include "domain/models/catalog/image_cache_manager.h"
#include "domain/models/common/trimmed_text.h"

namespace tessavane {

bool ExpansionSet::hasLocalLogoOverride() const
{
    return localLogoRelativePath && !isBlank(*localLogoRelativePath);
}

std::string ExpansionSet::artworkRelativePath() const
{
    if (hasLocalLogoOverride()) {
        return std::string(trimmedWhitespaceAndNewlines(*localLogoRelativePath));
    }
    return ImageCacheManager::relativePath(id, ImageKind::setLogo);
}

std::optional<std::string> ExpansionSet::providerLogoFetchURL() const
{
    if (hasLocalLogoOverride()) {
        return std::nullopt;
    }
    return logoRemoteURL;
}

} // namespace tessavane

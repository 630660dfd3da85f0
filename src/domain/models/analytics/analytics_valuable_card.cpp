#include "domain/models/analytics/analytics_valuable_card.h"

#include "domain/models/catalog/image_cache_manager.h"

namespace tessavane {

CardArtworkRef AnalyticsValuableCard::displayArtwork() const
{
    return CardArtworkRef{
        .catalogRemoteURL = std::nullopt,
        .catalogRelativePath = ImageCacheManager::relativePath(cardID, ImageKind::cardLarge),
        .siblingCatalogRelativePath = ImageCacheManager::relativePath(cardID, ImageKind::cardSmall),
        .userRelativePath = std::nullopt,
        .missingPlaceholder = MissingCatalogArtworkPlaceholder::resolved(std::nullopt, name, {}, std::nullopt),
    };
}

} // namespace tessavane

/*
 * Derives a card's artwork reference from nothing but its ID and name, leaving the remote address
 * and the user's own picture empty.
 */
#include "domain/models/analytics/analytics_valuable_card.h"

#include "domain/models/catalog/catalog_artwork_paths.h"

namespace tessavane {

CardArtworkRef AnalyticsValuableCard::displayArtwork() const
{
    return CardArtworkRef{
        .catalogRemoteURL = std::nullopt,
        .catalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge),
        .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall),
        .userRelativePath = std::nullopt,
        .missingPlaceholder = MissingCatalogArtworkPlaceholder::resolved(std::nullopt, name, {}, std::nullopt),
    };
}

} // namespace tessavane

/*
 * Derives the artwork reference of a valuable card from its card identifier and name, and computes
 * the hash that std::hash returns for it.
 */
#include "models/analytics/analytics_valuable_card.h"

#include "models/catalog/catalog_artwork_paths.h"
#include "models/collection/hash_combiner.h"

namespace tessavane {

CardArtworkRef AnalyticsValuableCard::displayArtwork() const
{
    // Both paths come from cardID alone, so no catalog record has to be loaded.
    return CardArtworkRef{
        .catalogRemoteURL = std::nullopt,
        .catalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge),
        .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall),
        .userRelativePath = std::nullopt,
        .missingPlaceholder = MissingCatalogArtworkPlaceholder::resolved(std::nullopt, name, {}, std::nullopt),
    };
}

std::size_t AnalyticsValuableCard::hashValue() const
{
    HashCombiner combiner;
    combiner.add(itemID).add(cardID).add(name).add(setName);
    // The finish is hashed by its text; a card without one adds an empty optional instead.
    combiner.add(foilType ? std::optional<std::string_view>(toString(*foilType)) : std::nullopt);
    combiner.add(quantity).add(unitPrice).add(totalValue).add(currency);
    return combiner.value();
}

} // namespace tessavane

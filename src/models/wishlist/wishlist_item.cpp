/*
 * Builds a wishlist entry's artwork reference from the entry's own fields: both catalog paths come
 * from the card ID, and the remote address and user picture are left empty.
 */
#include "models/wishlist/wishlist_item.h"

#include "models/catalog/catalog_artwork_paths.h"

namespace tessavane {

CardArtworkRef WishlistItem::displayArtwork() const
{
    return CardArtworkRef{
        .catalogRemoteURL = std::nullopt,
        .catalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall),
        .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge),
        .userRelativePath = std::nullopt,
        .missingPlaceholder = MissingCatalogArtworkPlaceholder::resolved(supertype, cardName, {}, primaryTypeCode),
    };
}

} // namespace tessavane

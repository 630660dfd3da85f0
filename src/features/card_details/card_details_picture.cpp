/*
 * Builds the picture request for the card page from a snapshot, with the large catalog artwork as
 * the base. A focused copy with a photo adds that photo as the fallback, and choosing myCard makes
 * it the main picture. The image view that receives the result does the loading; this code only
 * fills in where to look.
 */
#include "features/card_details/card_details_picture.h"

#include "domain/models/card_details/card_details_release_artwork.h"
#include "domain/services/collection/collection_item_photo_service.h"
#include "domain/services/images/image_cache_manager.h"

namespace tessavane {

CatalogImageViewConfiguration cardDetailsPictureConfiguration(const CardDetailsSnapshot& snapshot,
                                                              CardOwnershipImageSource source, std::string reloadToken)
{
    const CatalogCardDetail& catalog = snapshot.catalog;
    const auto& copy = snapshot.focusedCopy;
    CatalogImageViewConfiguration configuration;
    // The large picture's address, as the artwork download would fetch it.
    for (const auto& target : CardDetailsMissingArtwork::downloadTargets(catalog)) {
        if (target.kind == ImageKind::cardLarge) {
            configuration.remoteURL = target.url;
        }
    }
    // Set whether or not a download target matched: without one, remoteURL stays empty and the
    // request rests on these disk paths.
    configuration.relativePath = ImageCacheManager::relativePath(catalog.card.id, ImageKind::cardLarge);
    configuration.siblingRelativePath = ImageCacheManager::relativePath(catalog.card.id, ImageKind::cardSmall);
    configuration.kind = ImageKind::cardLarge;
    configuration.scale = CatalogImageScale::fit;
    configuration.showsUnavailableCaption = true;
    configuration.reloadToken = std::move(reloadToken);
    configuration.missingPlaceholder = catalog.missingArtworkPlaceholder();
    // Asking for myCard on a copy without a photo, or with no focused copy, still yields the
    // catalog picture.
    if (copy && copy->item.userPhotoImageID) {
        configuration.fallbackRelativePath = CollectionItemPhotoService::photoRelativePath(copy->item.id);
        configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogThenUser;
        if (source == CardOwnershipImageSource::myCard) {
            // The copy's own photo first.
            configuration.relativePath = *configuration.fallbackRelativePath;
            // The address and the small picture belong to the catalog card, so a request for the
            // copy's photo must not carry them.
            configuration.remoteURL.reset();
            configuration.siblingRelativePath.reset();
            configuration.kind = ImageKind::collectionPhoto;
        }
    }
    return configuration;
}

} // namespace tessavane

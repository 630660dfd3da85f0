/*
 * Works out which pictures a card or an owned copy can show and turns the chosen one into a
 * loading configuration. One factory fills the model from a stored copy with an optional catalog
 * detail, the other from the detail alone; afterwards the choice of source and the configuration
 * rest on the model's fields. The photo is offered as a source when the model has both the photo
 * flag and a copy identifier.
 */
#include "features/owned_copies/card_ownership_image_model.h"

#include "services/collection/collection_item_photo_service.h"
#include "services/images/image_cache_manager.h"

namespace tessavane {

std::string_view rawValue(CardOwnershipImageSource source)
{
    return source == CardOwnershipImageSource::myCard ? "myCard" : "catalog";
}

// The inverse of rawValue. The match is exact, so "mycard" gives none.
std::optional<CardOwnershipImageSource> cardOwnershipImageSource(std::string_view rawValue)
{
    if (rawValue == "myCard") {
        return CardOwnershipImageSource::myCard;
    }
    if (rawValue == "catalog") {
        return CardOwnershipImageSource::catalog;
    }
    return std::nullopt;
}

std::string_view titleKey(CardOwnershipImageSource source)
{
    return source == CardOwnershipImageSource::myCard ? "card.my_card_image" : "card.catalog_artwork";
}

CardOwnershipImageModel CardOwnershipImageModel::from(const CollectionItemRecord& record,
                                                      const std::optional<CatalogCardDetail>& catalog)
{
    CardOwnershipImageModel model;
    model.cardID = record.item.cardID;
    model.collectionItemID = record.item.id;
    model.catalogRemoteURL = catalogURL(catalog);
    // Also reached when a detail is present but yields no address, not just when the detail is
    // missing.
    if (!model.catalogRemoteURL) {
        model.catalogRemoteURL = record.smallImageURL;
    }
    // The flag follows the photo's image identifier, not its path. A copy with an identifier but
    // no stored path still counts as having a photo, and personalPhotoPath derives the place.
    model.hasUserPhoto = record.item.userPhotoImageID.has_value();
    if (model.hasUserPhoto) {
        model.userPhotoPath = record.userPhotoPath;
    }
    // Without a detail, the placeholder is chosen from the card facts kept in the record.
    model.missingPlaceholder = catalog ? catalog->missingArtworkPlaceholder()
                                       : MissingCatalogArtworkPlaceholder::resolved(record.supertype, record.cardName,
                                                                                    {}, record.primaryTypeCode);
    return model;
}

// The copy identifier and the photo flag keep their defaults, so availableSources offers the
// catalog alone and personalPhotoPath is empty.
CardOwnershipImageModel CardOwnershipImageModel::from(const CatalogCardDetail& catalog)
{
    CardOwnershipImageModel model;
    model.cardID = catalog.card.id;
    model.catalogRemoteURL = catalogURL(catalog);
    model.missingPlaceholder = catalog.missingArtworkPlaceholder();
    return model;
}

std::optional<std::string> CardOwnershipImageModel::catalogURL(const std::optional<CatalogCardDetail>& catalog)
{
    if (!catalog || catalog->images.empty()) {
        return std::nullopt;
    }
    // With a small image at address A and a large one at B the result is B. If that large image
    // has no address the result is A, even when a second large image has one.
    for (const auto& image : catalog->images) {
        if (image.kind == ImageKind::cardLarge) {
            if (image.remoteURL) {
                return image.remoteURL;
            }
            // A large image without an address: the first image's address stands in, later large ones are not read.
            break;
        }
    }
    return catalog->images.front().remoteURL;
}

std::vector<CardOwnershipImageSource> CardOwnershipImageModel::availableSources() const
{
    if (hasUserPhoto && collectionItemID) {
        return {CardOwnershipImageSource::myCard, CardOwnershipImageSource::catalog};
    }
    return {CardOwnershipImageSource::catalog};
}

// The whole chain of conditions stands before the question mark. A card with neither an address
// nor a photo still gets the catalog source, whose configuration carries the card's placeholder.
CardOwnershipImageSource CardOwnershipImageModel::preferredSource() const
{
    return !catalogRemoteURL && hasUserPhoto && collectionItemID ? CardOwnershipImageSource::myCard
                                                                 : CardOwnershipImageSource::catalog;
}

std::string CardOwnershipImageModel::personalPhotoPath() const
{
    if (!collectionItemID) {
        return {};
    }
    // The image view resolves it inside the storage root, so a stored path cannot read beyond it.
    if (userPhotoPath && !userPhotoPath->empty()) {
        return *userPhotoPath;
    }
    // Reached when the stored path is missing or empty; the path is then built from the copy's
    // identifier.
    try {
        return CollectionItemPhotoService::photoRelativePath(*collectionItemID);
    } catch (...) {
        // Identifiers arrive from sync and import: one that is no folder name reads nothing.
        return {};
    }
}

CatalogImageViewConfiguration cardOwnershipImageContent(const CardOwnershipImageModel& model,
                                                        CardOwnershipImageSource source, std::string reloadToken)
{
    CatalogImageViewConfiguration configuration;
    configuration.aspectRatio = 5.0 / 7.0;
    configuration.scale = CatalogImageScale::fit;
    configuration.showsUnavailableCaption = true;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.requestPriority = CatalogRequestPriority::interactive;
    configuration.fitAlignment = Qt::AlignCenter;
    configuration.reloadToken = std::move(reloadToken);
    // The photo's configuration returns early with remote fetching off, no address and no sibling
    // file, and with the generic placeholder instead of the card's own.
    if (source == CardOwnershipImageSource::myCard) {
        configuration.relativePath = model.personalPhotoPath();
        configuration.kind = ImageKind::collectionPhoto;
        configuration.allowsRemoteFetch = false;
        configuration.missingPlaceholder = MissingCatalogArtworkPlaceholder::generic();
        return configuration;
    }
    // The small picture's local path goes along as the sibling of the large one. The user path
    // stays empty, which keeps the copy's photo out of the catalog source.
    const CardArtworkRef artwork{
        .catalogRemoteURL = model.catalogRemoteURL,
        .catalogRelativePath = ImageCacheManager::relativePath(model.cardID, ImageKind::cardLarge),
        .siblingCatalogRelativePath = ImageCacheManager::relativePath(model.cardID, ImageKind::cardSmall),
        .userRelativePath = std::nullopt,
        .missingPlaceholder = model.missingPlaceholder};
    configuration.remoteURL = artwork.catalogRemoteURL;
    configuration.relativePath = artwork.catalogRelativePath;
    configuration.siblingRelativePath = artwork.siblingCatalogRelativePath;
    configuration.kind = ImageKind::cardLarge;
    configuration.allowsRemoteFetch = true;
    configuration.missingPlaceholder = artwork.missingPlaceholder;
    return configuration;
}

} // namespace tessavane

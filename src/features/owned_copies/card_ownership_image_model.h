#pragma once

#include "features/artwork/catalog_image_view_configuration.h"
#include "foundation/ids/typed_id.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Which picture of a card is shown: the user's own photo of an owned copy, or the catalog artwork.
enum class CardOwnershipImageSource { myCard, catalog };

inline constexpr std::array<CardOwnershipImageSource, 2> allCardOwnershipImageSources{
    CardOwnershipImageSource::myCard, CardOwnershipImageSource::catalog};

// "myCard" or "catalog", also the identifier.
std::string_view rawValue(CardOwnershipImageSource source);
// None for any other text.
std::optional<CardOwnershipImageSource> cardOwnershipImageSource(std::string_view rawValue);
// "card.my_card_image" or "card.catalog_artwork".
std::string_view titleKey(CardOwnershipImageSource source);

// Which pictures exist for a card or one owned copy, and which one to show first.
struct CardOwnershipImageModel {
    CardID cardID;
    // Absent for a card shown without an owned copy.
    std::optional<CollectionItemID> collectionItemID;
    std::optional<std::string> catalogRemoteURL;
    bool hasUserPhoto = false;
    // Where the copy's photo lies, as its image row keeps it; none for a photo without a stored path.
    std::optional<std::string> userPhotoPath;
    MissingCatalogArtworkPlaceholder missingPlaceholder = MissingCatalogArtworkPlaceholder::generic();

    // The owned copy, its catalog artwork's address from the detail and else the record's small image.
    static CardOwnershipImageModel from(const CollectionItemRecord& record,
                                        const std::optional<CatalogCardDetail>& catalog);
    // The card alone, without a photo.
    static CardOwnershipImageModel from(const CatalogCardDetail& catalog);

    // The photo first, then the catalog, when both exist; otherwise the catalog alone.
    std::vector<CardOwnershipImageSource> availableSources() const;
    // The photo only when no catalog address is known: a known catalog address wins over the photo.
    CardOwnershipImageSource preferredSource() const;

    // The photo's stored path, else "Images/Collection/<copy>/front.jpg"; empty without a copy, or for a copy
    // identifier that cannot be one folder name, so nothing is read for it.
    std::string personalPhotoPath() const;

    friend bool operator==(const CardOwnershipImageModel&, const CardOwnershipImageModel&) = default;

private:
    // The first large image's address, else the first image's (whatever its kind); none without images.
    static std::optional<std::string> catalogURL(const std::optional<CatalogCardDetail>& catalog);
};

// The picture of one source, as the image pane and the enlarged viewer load it: the catalog artwork from its local
// files or its address, or the copy's photo from its local file only.
CatalogImageViewConfiguration cardOwnershipImageContent(const CardOwnershipImageModel& model,
                                                        CardOwnershipImageSource source, std::string reloadToken);

} // namespace tessavane

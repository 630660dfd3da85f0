#pragma once

#include "domain/models/card_details/card_details_snapshot.h"
#include "features/artwork/catalog_image_view_configuration.h"

#include <string>

namespace tessavane {

// Which picture of an owned card the page shows: the copy's own photo or the catalog artwork.
enum class CardOwnershipImageSource { myCard, catalog };

// The card picture of a details snapshot in the chosen source: the catalog's large artwork (downloaded when
// missing), or the focused copy's own photo when it has one and that source is chosen. The artwork column and the
// enlarged picture show the same.
CatalogImageViewConfiguration cardDetailsPictureConfiguration(const CardDetailsSnapshot& snapshot,
                                                              CardOwnershipImageSource source, std::string reloadToken);

} // namespace tessavane

#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_image_record.h"

#include <string>

namespace tessavane {

// Where the image store keeps catalog pictures, relative to the storage root.
struct CatalogArtworkPaths {
    // "Images/Cards/<id>/small.webp" for cardSmall, "large.webp" for every other kind.
    static std::string relativePath(const CardID& cardID, ImageKind kind);
    // "Images/Sets/<id>/symbol.png" for setSymbol, "logo.png" for every other kind.
    static std::string relativePath(const SetID& setID, ImageKind kind);
    // "Images/Series/<id>/logo.png".
    static std::string seriesLogoPath(const SeriesID& seriesID);
};

} // namespace tessavane

/*
 * Builds the storage paths of catalog pictures by joining a fixed folder, the raw identifier and a
 * file name picked from the image kind; nothing here touches the disk.
 */
#include "models/catalog/catalog_artwork_paths.h"

namespace tessavane {

std::string CatalogArtworkPaths::relativePath(const CardID& cardID, ImageKind kind)
{
    const char* fileName = kind == ImageKind::cardSmall ? "small.webp" : "large.webp";
    return "Images/Cards/" + cardID.rawValue() + "/" + fileName;
}

std::string CatalogArtworkPaths::relativePath(const SetID& setID, ImageKind kind)
{
    // A kind that isn't meant for sets still yields a path: cardSmall, for instance, falls through
    // to "logo.png".
    const char* fileName = kind == ImageKind::setSymbol ? "symbol.png" : "logo.png";
    return "Images/Sets/" + setID.rawValue() + "/" + fileName;
}

std::string CatalogArtworkPaths::seriesLogoPath(const SeriesID& seriesID)
{
    return "Images/Series/" + seriesID.rawValue() + "/logo.png";
}

} // namespace tessavane

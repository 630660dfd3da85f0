#include "domain/models/catalog/image_cache_manager.h"

namespace tessavane {

std::string ImageCacheManager::relativePath(const CardID& cardID, ImageKind kind)
{
    const char* fileName = kind == ImageKind::cardSmall ? "small.webp" : "large.webp";
    return "Images/Cards/" + cardID.rawValue() + "/" + fileName;
}

std::string ImageCacheManager::relativePath(const SetID& setID, ImageKind kind)
{
    const char* fileName = kind == ImageKind::setSymbol ? "symbol.png" : "logo.png";
    return "Images/Sets/" + setID.rawValue() + "/" + fileName;
}

} // namespace tessavane

#include "services/images/catalog_artwork_decoding.h"

#include "services/images/codec/platform_image_codec.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CatalogArtworkDecoding {

SharedImageBitmap decodeData(std::span<const std::uint8_t> bytes, double maxPixel)
{
    // The codec's scaled decode already covers every picture it can decode at all, including ones smaller than
    // `maxPixel`, so no second full-size attempt could succeed where it fails.
    return PlatformImageCodec::thumbnail(bytes, maxPixel);
}

SharedImageBitmap decodeFile(const std::filesystem::path& file, double maxPixel)
{
    return fileDecodeCoalescer().decode(fileDecodeKey(file, maxPixel),
                                        [&] { return PlatformImageCodec::thumbnailOfFile(file, maxPixel); });
}

std::string fileDecodeKey(const std::filesystem::path& file, double maxPixel)
{
    // Sizes outside the 64-bit range are clamped so the conversion stays defined.
    const double bounded = std::isnan(maxPixel) ? 0.0 : std::clamp(maxPixel, -9.2e18, 9.2e18);
    return file.string() + "#" + std::to_string(std::llround(bounded));
}

FileThumbnailDecodeCoalescer& fileDecodeCoalescer()
{
    static FileThumbnailDecodeCoalescer coalescer;
    return coalescer;
}

} // namespace tessavane::CatalogArtworkDecoding

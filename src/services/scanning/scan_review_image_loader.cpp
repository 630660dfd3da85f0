/*
 * Shrinks a scan's picture to a preview and encodes it again as JPEG, from bytes in memory or from
 * a file, and gives none as soon as a step fails.
 */
#include "services/scanning/scan_review_image_loader.h"

#include "services/images/codec/platform_image_codec.h"

namespace tessavane {

std::optional<std::vector<std::uint8_t>> ScanReviewImageLoader::jpeg(const std::vector<std::uint8_t>& data,
                                                                     double maxPixel)
{
    // Empty input ends here, before the codec is asked to decode it.
    if (data.empty()) {
        return std::nullopt;
    }
    // The bitmap lives only for this call, so a queue of previews holds encoded bytes alone.
    const auto preview = PlatformImageCodec::thumbnail(data, maxPixel);
    if (!preview) {
        return std::nullopt;
    }
    return PlatformImageCodec::jpegData(*preview, 0.82);
}

std::optional<std::vector<std::uint8_t>> ScanReviewImageLoader::jpegOfFile(const std::filesystem::path& file,
                                                                           double maxPixel)
{
    // The path goes to the codec as it is, so this function holds no copy of the file's bytes.
    const auto preview = PlatformImageCodec::thumbnailOfFile(file, maxPixel);
    if (!preview) {
        return std::nullopt;
    }
    return PlatformImageCodec::jpegData(*preview, 0.82);
}

} // namespace tessavane

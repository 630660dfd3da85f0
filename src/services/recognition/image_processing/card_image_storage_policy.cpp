#include "services/recognition/image_processing/card_image_storage_policy.h"

#include "services/images/codec/platform_image_codec.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CardImageStoragePolicy {
namespace {

std::optional<Bytes> storagePolicyScaledToFitJPEG(const ImageBitmap& image, int maxPixel, double quality)
{
    const int longer = std::max(image.width(), image.height());
    const double scale = static_cast<double>(maxPixel) / longer;
    const int targetWidth = static_cast<int>(std::max(std::round(image.width() * scale), 1.0));
    const int targetHeight = static_cast<int>(std::max(std::round(image.height() * scale), 1.0));
    // Area averaging by a whole factor is several times faster than by a fraction, so a large photo is first
    // halved (or more) that way and only the rest is resampled.
    const int factor = static_cast<int>(std::floor(1 / scale));
    if (factor >= 2) {
        const auto reduced = PlatformImageCodec::redraw(image, image.width() / factor, image.height() / factor);
        if (reduced && std::max(reduced->width(), reduced->height()) >= maxPixel) {
            return PlatformImageCodec::redrawnJPEGData(*reduced, targetWidth, targetHeight, quality);
        }
    }
    return PlatformImageCodec::redrawnJPEGData(image, targetWidth, targetHeight, quality);
}

} // namespace

Bytes optimizeCapturedJPEG(const Bytes& data, int maxPixel, double quality)
{
    // Orientation does not change the longer side, so the header's stored size is enough to leave data alone.
    if (const auto size = PlatformImageCodec::pixelSize(data);
        size && std::max(size->width, size->height) <= maxPixel) {
        return data;
    }
    const auto upright = PlatformImageCodec::orientedImage(data);
    if (!upright) {
        return data;
    }
    if (std::max(upright->width(), upright->height()) > maxPixel) {
        return storedCaptureJPEG(*upright, maxPixel, quality).value_or(data);
    }
    const auto reencoded = PlatformImageCodec::jpegData(*upright, quality);
    return reencoded && reencoded->size() < data.size() ? *reencoded : data;
}

std::optional<Bytes> storedCaptureJPEG(const ImageBitmap& upright, int maxPixel, double quality)
{
    if (std::max(upright.width(), upright.height()) <= maxPixel) {
        return PlatformImageCodec::jpegData(upright, quality);
    }
    return storagePolicyScaledToFitJPEG(upright, maxPixel, quality);
}

} // namespace tessavane::CardImageStoragePolicy

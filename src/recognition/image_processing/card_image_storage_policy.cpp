/*
 * Shrinks captured photos to a maximum side length and encodes them as JPEG. The byte-based entry
 * point avoids decoding where it can, and hands oversized images to the bitmap-based one, falling
 * back to the original bytes if that yields nothing.
 */
#include "recognition/image_processing/card_image_storage_policy.h"

#include "domain/services/images/codec/platform_image_codec.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CardImageStoragePolicy {
namespace {

SharedImageBitmap storagePolicyScaledToFit(const ImageBitmap& image, int maxPixel)
{
    // With a limit of 1600, 4000 by 3000 scales by 0.4 to 1600 by 1200. The floor of 1 keeps a
    // very thin image from rounding to zero.
    const double scale = static_cast<double>(maxPixel) / std::max(image.width(), image.height());
    return PlatformImageCodec::redraw(image, std::max(std::round(image.width() * scale), 1.0),
                                      std::max(std::round(image.height() * scale), 1.0));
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
    // Encoding again loses some quality, so it has to save bytes to be worth it.
    return reencoded && reencoded->size() < data.size() ? *reencoded : data;
}

std::optional<Bytes> storedCaptureJPEG(const ImageBitmap& upright, int maxPixel, double quality)
{
    if (std::max(upright.width(), upright.height()) <= maxPixel) {
        return PlatformImageCodec::jpegData(upright, quality);
    }
    // A failed redraw or encoding gives none, leaving the fallback to the caller.
    const auto scaled = storagePolicyScaledToFit(upright, maxPixel);
    if (!scaled) {
        return std::nullopt;
    }
    return PlatformImageCodec::jpegData(*scaled, quality);
}

} // namespace tessavane::CardImageStoragePolicy

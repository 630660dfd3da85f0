/*
 * Keeps a crop rectangle in upright-photo pixels and turns it into a stored JPEG. Resetting,
 * resizing and scaling each replace cropRect and hold it to the card's aspect while lockCardAspect
 * is set, using imageSize as the bounds. Export only reads the rectangle and takes its bounds from
 * the photo it decodes, so imageSize must describe that same upright photo.
 */
#include "services/recognition/image_processing/card_image_crop_session.h"

#include "models/scanning/card_scan_frame_geometry.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/bitmap_pixel_crop.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"

#include <algorithm>

namespace tessavane {
namespace {

constexpr double cropSessionAspect = CardScanFrameGeometry::cardAspectRatio;
constexpr double cropSessionSmallestFrame = 8;
constexpr double cropSessionFallbackInset = 0.04;
// The longest side a stored crop may have; a smaller crop is encoded at its own size.
constexpr int cropSessionStoredPixel = 1575;
constexpr double cropSessionJPEGQuality = 0.88;

FrameRect cropSessionBounds(FrameSize size)
{
    return {0, 0, size.width, size.height};
}

} // namespace

void CardImageCropSession::resetToCardFrame()
{
    cropRect = CardScanFrameGeometry::standardInPixels(imageSize);
    if (cropRect.width < cropSessionSmallestFrame || cropRect.height < cropSessionSmallestFrame) {
        const double insetX = cropSessionFallbackInset * imageSize.width;
        const double insetY = cropSessionFallbackInset * imageSize.height;
        cropRect = {insetX, insetY, imageSize.width - 2 * insetX, imageSize.height - 2 * insetY};
    }
    // Runs after the fallback, since a photo inset by the same share on each side keeps the
    // photo's shape, not the card's.
    if (lockCardAspect) {
        cropRect = ScanMarqueeInteraction::lockedToAspect(cropRect, cropSessionAspect, cropSessionBounds(imageSize),
                                                          {minimumSide, minimumSide});
    }
}

void CardImageCropSession::resize(ScanMarqueeHandle handle, FramePoint pixelDelta)
{
    cropRect = ScanMarqueeInteraction::resized(
        cropRect, handle, pixelDelta, cropSessionBounds(imageSize), {minimumSide, minimumSide},
        lockCardAspect ? std::optional<double>(cropSessionAspect) : std::nullopt);
}

void CardImageCropSession::scaleAboutCenter(double factor)
{
    const double scale = std::clamp(factor, 0.4, 3.0);
    double width = scale * cropRect.width;
    // A locked height comes from the new width, so an earlier height that was off the aspect does
    // not carry over.
    double height = lockCardAspect ? width / cropSessionAspect : scale * cropRect.height;
    // The photo's side is applied last and wins over minimumSide, so a photo under 48 px caps the
    // crop at its own size.
    width = std::min(imageSize.width, std::max(width, minimumSide));
    height = std::min(imageSize.height, std::max(height, minimumSide));
    if (lockCardAspect) {
        // The limits above act on each side alone and can break the aspect. In a 1000 × 500 photo
        // a wanted width of 1050 leaves 1000 × 500; the height stays 500 and the width becomes 500
        // × 63 / 88, about 358.
        if (width / height > cropSessionAspect) {
            // The height follows the width, so a width raised to the minimum is not cut back below it.
            height = std::min(imageSize.height, width / cropSessionAspect);
            width = height * cropSessionAspect;
        } else {
            height = std::min(imageSize.height, width / cropSessionAspect);
            width = height * cropSessionAspect;
        }
    }
    // Growing about the centre can carry an edge past the photo, so the result goes through move
    // with no shift, only for its bounds.
    const FrameRect centred{cropRect.midX() - width / 2, cropRect.midY() - height / 2, width, height};
    cropRect = ScanMarqueeInteraction::move(centred, {0, 0}, cropSessionBounds(imageSize));
}

std::optional<std::vector<std::uint8_t>>
CardImageCropSession::exportedJPEG(std::span<const std::uint8_t> imageData) const
{
    const auto image = PlatformImageCodec::orientedImage(imageData);
    if (!image) {
        return std::nullopt;
    }
    const FrameRect pixels = BitmapPixelCrop::integralInside(
        cropRect, {static_cast<double>(image->width()), static_cast<double>(image->height())});
    // Tested on the whole-pixel rectangle, because fitting the crop inside the decoded photo can
    // leave less than cropRect asked for.
    if (pixels.width < cropSessionSmallestFrame || pixels.height < cropSessionSmallestFrame) {
        return std::nullopt;
    }
    const auto cropped = BitmapPixelCrop::crop(*image, pixels);
    if (!cropped) {
        return std::nullopt;
    }
    // The crop goes to the stored size straight from its pixels: encoding it first and decoding that again for the
    // storage limit gave the same picture at twice the work.
    return CardImageStoragePolicy::storedCaptureJPEG(*cropped, cropSessionStoredPixel, cropSessionJPEGQuality);
}

} // namespace tessavane

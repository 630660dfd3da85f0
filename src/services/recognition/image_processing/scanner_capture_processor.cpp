/*
 * Turns the bytes of a captured still into a stored card crop. The still is decoded upright first,
 * and later coordinates are in that upright picture. The rectangle then comes either from the
 * user's marquee, turned into the still's coordinates when the preview showed it turned, or from
 * the default card frame. It is widened, fitted to whole pixels, cut out, shrunk if large and
 * encoded as JPEG. A step that fails on the way ends in the same ScannerCaptureError, except the
 * shrinking, which falls back to the full-size crop.
 */
#include "services/recognition/image_processing/scanner_capture_processor.h"

#include "foundation/localization/l10n.h"
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/bitmap_pixel_crop.h"

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double scannerCaptureSmallestRegion = 0.02;
constexpr double scannerCapturePreviewAspectTolerance = 0.02;
constexpr double scannerCaptureTurnedAspectDifference = 0.08;
constexpr double scannerCaptureSmallestCrop = 32;
constexpr double scannerCaptureStoredPixel = 1575;
constexpr double scannerCaptureJPEGQuality = 0.88;

// Being noreturn, it lets `process` dereference its image, crop and JPEG right after the check
// that calls it.
[[noreturn]] void scannerCaptureFail()
{
    throw ScannerCaptureError(ScannerCaptureError::Kind::unableToCrop);
}

// The outset is a fraction per side: 0.1 on a rectangle 1000 wide adds 100 left and right, giving
// 1200. Cutting to the still afterwards means a marquee near the border grows less on that side.
FrameRect scannerCaptureOutset(const FrameRect& rect, double outset, FrameSize still)
{
    const double dx = outset * rect.width;
    const double dy = outset * rect.height;
    const FrameRect grown{rect.x - dx, rect.y - dy, rect.width + 2 * dx, rect.height + 2 * dy};
    return grown.intersected({0, 0, still.width, still.height});
}

// The default marquee of the preview when the preview is shaped unlike the still, else the still's own card frame.
FrameRect scannerCaptureDefaultFrame(FrameSize still, std::optional<FrameSize> preview)
{
    // Sizes of 1 or less are passed over before the division. A 1920 × 1080 preview (1.78) of a
    // 4000 × 3000 still (1.33) differs by far more than 0.02, so the marquee is mapped from the
    // preview.
    if (preview && preview->width > 1 && preview->height > 1 &&
        std::abs(preview->width / preview->height - still.width / still.height) >
            scannerCapturePreviewAspectTolerance) {
        return CardScanFrameGeometry::mappedMarquee(*preview, still, std::nullopt);
    }
    return CardScanFrameGeometry::standardInPixels(still);
}

// A marquee drawn on a preview that shows the still turned by a quarter, turned into the still's coordinates.
FrameRect scannerCaptureStillRect(const FrameRect& rect, FrameSize still, std::optional<FrameSize> preview,
                                  int exifOrientation)
{
    // Without a preview the still is compared with itself, the aspects agree and the rectangle
    // comes back unchanged.
    const FrameSize reference = preview.value_or(still);
    if (reference.width <= 1 || reference.height <= 1 || still.width < 2 || still.height < 2) {
        return rect;
    }
    const double referenceAspect = reference.width / reference.height;
    const double stillAspect = still.width / still.height;
    if (std::abs(referenceAspect - stillAspect) < scannerCaptureTurnedAspectDifference) {
        return rect;
    }
    int orientation = exifOrientation;
    // A still tagged upright can still be turned against its preview. Aspects that are reciprocal
    // show it: a 1080 × 1920 preview (0.5625) and a 1920 × 1080 still (1.778) multiply to 1, so a
    // turn to the right is taken. With another tag, the tag itself decides.
    if (orientation == static_cast<int>(ImageOrientation::up) &&
        std::abs(referenceAspect * stillAspect - 1) <= scannerCaptureTurnedAspectDifference) {
        orientation = static_cast<int>(ImageOrientation::right);
    }
    return CardScanFrameGeometry::clampedUnit(
        CardScanFrameGeometry::transformed(rect, static_cast<ImageOrientation>(orientation)));
}

// Shrinks but does not enlarge: 4200 × 3000 has the scale 0.375 and becomes 1575 × 1125. The floor
// of 1 keeps the short side of a very long crop from rounding to zero. If the redraw fails, the
// larger image is stored rather than the capture lost.
SharedImageBitmap scannerCaptureScaledForStorage(const SharedImageBitmap& image)
{
    const double longer = std::max(image->width(), image->height());
    if (longer <= scannerCaptureStoredPixel) {
        return image;
    }
    const double scale = scannerCaptureStoredPixel / longer;
    auto scaled = PlatformImageCodec::redraw(*image, std::max(std::round(scale * image->width()), 1.0),
                                             std::max(std::round(scale * image->height()), 1.0));
    return scaled ? scaled : image;
}

} // namespace

std::string ScannerCaptureError::errorDescription() const
{
    return L10n::text(localizationKey(m_kind));
}

// The kind is ignored because the enum has a single value; a second kind needs a choice here and
// in `what`.
const char* ScannerCaptureError::localizationKey(Kind)
{
    return "scanner.unable_to_crop_capture";
}

const char* ScannerCaptureError::what() const noexcept
{
    return "unableToCrop";
}

namespace ScannerCaptureProcessor {

ProcessedScannerCapture process(std::span<const std::uint8_t> imageData,
                                const std::optional<ScannerCropRegion>& cropRegion,
                                std::optional<FrameSize> previewSourceSize, std::string_view /*source*/,
                                double safetyOutset)
{
    const auto bytesBefore = static_cast<std::int64_t>(imageData.size());
    // Read from the original bytes, since the decoded picture is already turned and the marquee
    // still has to be mapped by the tag. A still without one counts as 1, upright.
    const int orientation = PlatformImageCodec::exifOrientation(imageData).value_or(1);
    const auto image = PlatformImageCodec::orientedImage(imageData);
    if (!image) {
        scannerCaptureFail();
    }
    const FrameSize still{static_cast<double>(image->width()), static_cast<double>(image->height())};

    FrameRect pixelRect;
    FrameRect normalizedCrop;
    if (!cropRegion) {
        pixelRect = scannerCaptureOutset(scannerCaptureDefaultFrame(still, previewSourceSize), safetyOutset, still);
        normalizedCrop = {pixelRect.x / std::max(still.width, 1.0), pixelRect.y / std::max(still.height, 1.0),
                          pixelRect.width / std::max(still.width, 1.0), pixelRect.height / std::max(still.height, 1.0)};
    } else {
        // Tested on the region as given, before clamping; a side of exactly 0.02 already fails.
        if (cropRegion->rect.width <= scannerCaptureSmallestRegion ||
            cropRegion->rect.height <= scannerCaptureSmallestRegion) {
            scannerCaptureFail();
        }
        normalizedCrop = CardScanFrameGeometry::clampedUnit(cropRegion->rect);
        if (!cropRegion->inStillSpace) {
            normalizedCrop = scannerCaptureStillRect(normalizedCrop, still, previewSourceSize, orientation);
        }
        pixelRect = {normalizedCrop.x * still.width, normalizedCrop.y * still.height,
                     normalizedCrop.width * still.width, normalizedCrop.height * still.height};
        if (safetyOutset != 0) {
            pixelRect = scannerCaptureOutset(pixelRect, safetyOutset, still);
        }
    }

    // The size is checked again after fitting to whole pixels, because a region above 0.02 can
    // still be tiny: 0.03 of a still 1000 px wide is 30 px, under the 32 required.
    const FrameRect integral = BitmapPixelCrop::integralInside(pixelRect, still);
    if (integral.width < scannerCaptureSmallestCrop || integral.height < scannerCaptureSmallestCrop) {
        scannerCaptureFail();
    }
    const auto cropped = BitmapPixelCrop::crop(*image, integral);
    if (!cropped) {
        scannerCaptureFail();
    }
    const auto stored = scannerCaptureScaledForStorage(cropped);
    auto jpeg = PlatformImageCodec::jpegData(*stored, scannerCaptureJPEGQuality);
    if (!jpeg) {
        scannerCaptureFail();
    }
    // Taken before the buffer is moved into the result, after which its size would no longer be
    // that of the JPEG.
    const auto bytesAfter = static_cast<std::int64_t>(jpeg->size());
    return {std::move(*jpeg),
            {static_cast<double>(stored->width()), static_cast<double>(stored->height())},
            normalizedCrop,
            bytesBefore,
            bytesAfter};
}

} // namespace ScannerCaptureProcessor

} // namespace tessavane

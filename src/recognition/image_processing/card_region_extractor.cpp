/*
 * Copies part of a four-byte-per-pixel bitmap into a new bitmap without row padding. The
 * fractional rectangle becomes whole-pixel edges, which are checked and clamped before the rows
 * are copied one by one. The result owns its pixels, so it doesn't depend on the source
 * afterwards.
 */
#include "recognition/image_processing/card_region_extractor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tessavane::CardRegionExtractor {

SharedImageBitmap crop(const ImageBitmap& image, const NormalizedRect& rect)
{
    const double width = image.width();
    const double height = image.height();
    // With a width of 200, x 0.101 and width 0.1 give 20.2 and 40.2, so columns 20 up to but not
    // including 41 are kept.
    const double left = std::floor(rect.x * width);
    const double top = std::floor(rect.y * height);
    const double right = std::ceil((rect.x + rect.width) * width);
    const double bottom = std::ceil((rect.y + rect.height) * height);
    // Has to precede the casts: std::clamp lets a NaN through, and converting one to int is
    // undefined.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
        return nullptr;
    }
    const auto minX = static_cast<int>(std::clamp(left, 0.0, width));
    const auto minY = static_cast<int>(std::clamp(top, 0.0, height));
    const auto maxX = static_cast<int>(std::clamp(right, 0.0, width));
    const auto maxY = static_cast<int>(std::clamp(bottom, 0.0, height));
    const int cropWidth = maxX - minX;
    const int cropHeight = maxY - minY;
    if (cropWidth < minimumCropSide || cropHeight < minimumCropSide) {
        return nullptr;
    }
    const auto source = image.pixels();
    const auto rowBytes = static_cast<std::size_t>(cropWidth) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(cropHeight));
    for (int row = 0; row < cropHeight; ++row) {
        // Source rows are bytesPerRow apart, which can exceed their pixel bytes; the target's rows
        // are exactly rowBytes apart.
        const auto from = static_cast<std::size_t>(minY + row) * static_cast<std::size_t>(image.bytesPerRow()) +
                          static_cast<std::size_t>(minX) * 4;
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                    pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * rowBytes));
    }
    return std::make_shared<const ImageBitmap>(cropWidth, cropHeight, image.alpha(), std::move(pixels));
}

} // namespace tessavane::CardRegionExtractor

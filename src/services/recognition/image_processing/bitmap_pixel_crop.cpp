/*
 * Rounds a rectangle to whole pixels inside an image, then copies the pixels under it row by row
 * into a new bitmap of its own.
 */
#include "services/recognition/image_processing/bitmap_pixel_crop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tessavane::BitmapPixelCrop {

FrameRect integralInside(const FrameRect& rect, FrameSize imageSize)
{
    // Rounding outward keeps partly covered pixels: edges at 10.4 and 20.2 become 10 and 21, a
    // width of 11. The rectangle's edge stands first in each max and min because they return the
    // first argument when compared with NaN, which lets the finite check below reject it.
    const double left = std::max(std::floor(rect.minX()), 0.0);
    const double top = std::max(std::floor(rect.minY()), 0.0);
    const double right = std::min(std::ceil(rect.maxX()), std::floor(imageSize.width));
    const double bottom = std::min(std::ceil(rect.maxY()), std::floor(imageSize.height));
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom) ||
        right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

SharedImageBitmap crop(const ImageBitmap& image, const FrameRect& integralRect)
{
    const auto minX = static_cast<int>(integralRect.minX());
    const auto minY = static_cast<int>(integralRect.minY());
    const auto width = static_cast<int>(integralRect.width);
    const auto height = static_cast<int>(integralRect.height);
    if (width <= 0 || height <= 0 || minX < 0 || minY < 0 || minX + width > image.width() ||
        minY + height > image.height()) {
        return nullptr;
    }
    const auto source = image.pixels();
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Source rows may be longer than their pixels, so the offset uses bytesPerRow: column 10
        // of row 2 at 400 bytes a row starts at 840. The copy is packed without padding.
        const auto from = static_cast<std::size_t>(minY + row) * static_cast<std::size_t>(image.bytesPerRow()) +
                          static_cast<std::size_t>(minX) * 4;
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                    pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * rowBytes));
    }
    return std::make_shared<const ImageBitmap>(width, height, image.alpha(), std::move(pixels));
}

} // namespace tessavane::BitmapPixelCrop

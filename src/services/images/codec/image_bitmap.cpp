/*
 * Holds finished pixels behind a constructor that refuses any buffer not matching its size, so
 * users can index rows without checking again.
 */
#include "services/images/codec/image_bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace tessavane {

ImageBitmap::ImageBitmap(int width, int height, BitmapAlpha alpha, std::vector<std::uint8_t> pixels)
    : m_width(width)
    , m_height(height)
    , m_alpha(alpha)
    , m_pixels(std::move(pixels))
{
    // Tests `m_pixels`, as `pixels` has already been moved from; multiplying as size_t avoids int
    // overflow.
    if (width < 1 || height < 1 ||
        m_pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("ImageBitmap: pixel buffer does not match its size");
    }
}

std::int64_t ImageBitmap::cost() const
{
    return static_cast<std::int64_t>(m_width) * m_height * std::max(1, bitsPerPixel / 8);
}

} // namespace tessavane

/*
 * Builds only a matrix header over the bitmap's buffer; the const_cast is there because cv::Mat
 * takes a mutable pointer.
 */
#include "services/images/codec/bitmap_pixel_matrix.h"

namespace tessavane {

cv::Mat bitmapPixelMatrix(const ImageBitmap& bitmap)
{
    return {bitmap.height(), bitmap.width(), CV_8UC4, const_cast<std::uint8_t*>(bitmap.pixels().data()),
            static_cast<std::size_t>(bitmap.bytesPerRow())};
}

} // namespace tessavane

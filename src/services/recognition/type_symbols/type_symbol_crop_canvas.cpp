/*
 * Rescales a bitmap with OpenCV into a new shared bitmap; a size below 1 or a standard exception
 * on the way gives null.
 */
#include "services/recognition/type_symbols/type_symbol_crop_canvas.h"

#include "services/images/codec/bitmap_pixel_matrix.h"

#include <exception>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane::TypeSymbolCropCanvas {

SharedImageBitmap draw(const ImageBitmap& image, int side)
{
    return draw(image, side, side);
}

SharedImageBitmap draw(const ImageBitmap& image, int width, int height)
{
    if (width < 1 || height < 1) {
        return nullptr;
    }
    try {
        // OpenCV only reads the pixels; the cast never leads to a write.
        const cv::Mat source = bitmapPixelMatrix(image);
        // Both sides must shrink or stay equal for area averaging: 200 × 50 onto 96 × 96 grows in
        // height, so it goes through cubic.
        const bool shrinking = width <= image.width() && height <= image.height();
        cv::Mat scaled;
        cv::resize(source, scaled, cv::Size(width, height), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);
        // The freshly allocated matrix has no row padding, so its bytes copy out as one block.
        std::vector<std::uint8_t> pixels(scaled.datastart, scaled.dataend);
        return std::make_shared<const ImageBitmap>(width, height, image.alpha(), std::move(pixels));
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace tessavane::TypeSymbolCropCanvas

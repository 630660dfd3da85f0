/*
 * Scales a whole bitmap to a square without keeping its proportions, and gives null instead of
 * throwing when that fails.
 */
#include "recognition/type_symbols/type_symbol_crop_canvas.h"

#include <exception>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane::TypeSymbolCropCanvas {

SharedImageBitmap draw(const ImageBitmap& image, int side)
{
    if (side < 1) {
        return nullptr;
    }
    try {
        // OpenCV only reads the pixels; the cast never leads to a write.
        const cv::Mat source(image.height(), image.width(), CV_8UC4, const_cast<std::uint8_t*>(image.pixels().data()),
                             static_cast<std::size_t>(image.bytesPerRow()));
        // Averaging is used only if neither dimension grows: 100 x 60 to side 64 enlarges the
        // height, so it goes cubic.
        const bool shrinking = side <= image.width() && side <= image.height();
        cv::Mat scaled;
        cv::resize(source, scaled, cv::Size(side, side), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);
        // The freshly allocated result is continuous, so this range is exactly side * side * 4
        // bytes.
        std::vector<std::uint8_t> pixels(scaled.datastart, scaled.dataend);
        return std::make_shared<const ImageBitmap>(side, side, image.alpha(), std::move(pixels));
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace tessavane::TypeSymbolCropCanvas

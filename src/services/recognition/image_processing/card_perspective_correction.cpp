#include "services/recognition/image_processing/card_perspective_correction.h"

#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/images/codec/platform_image_codec.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane::CardPerspectiveCorrection {
namespace {

// Reduced by area averaging until the outline is at most this much larger than the target, then warped.
constexpr double perspectiveCorrectionMaximumReduction = 1.25;

double perspectiveCorrectionLength(const FramePoint& a, const FramePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

SharedImageBitmap corrected(const ImageBitmap& image, const ScoredCardQuad& quad, int width, int height)
{
    if (width < 1 || height < 1) {
        return nullptr;
    }
    try {
        const auto bounds = quad.bounds();
        // Only the outline's part of the photo is read, a pixel of margin around it.
        const cv::Rect area =
            cv::Rect(static_cast<int>(std::floor(bounds.minX())) - 1, static_cast<int>(std::floor(bounds.minY())) - 1,
                     static_cast<int>(std::ceil(bounds.width)) + 3, static_cast<int>(std::ceil(bounds.height)) + 3) &
            cv::Rect(0, 0, image.width(), image.height());
        if (area.empty()) {
            return nullptr;
        }
        cv::Mat source = bitmapPixelMatrix(image)(area);
        const auto& p = quad.points;
        const double across =
            std::max(perspectiveCorrectionLength(p[0], p[1]), perspectiveCorrectionLength(p[3], p[2]));
        const double down = std::max(perspectiveCorrectionLength(p[0], p[3]), perspectiveCorrectionLength(p[1], p[2]));
        const double reduction = std::min(across / width, down / height) / perspectiveCorrectionMaximumReduction;
        double scale = 1;
        // By a whole factor, which keeps area averaging on its fast path; the warp resamples the rest.
        const int factor = static_cast<int>(std::floor(reduction));
        if (factor >= 2) {
            cv::Mat reduced;
            cv::resize(source, reduced, cv::Size(std::max(1, source.cols / factor), std::max(1, source.rows / factor)),
                       0, 0, cv::INTER_AREA);
            scale = static_cast<double>(reduced.cols) / source.cols;
            source = reduced;
        }
        // Corners lie on the pixel grid's lines; OpenCV maps pixel centres, half a pixel inside them.
        cv::Point2f from[4];
        for (int corner = 0; corner < 4; ++corner) {
            from[corner] = cv::Point2f(static_cast<float>((p[corner].x - area.x) * scale - 0.5),
                                       static_cast<float>((p[corner].y - area.y) * scale - 0.5));
        }
        const cv::Point2f to[4] = {
            {-0.5f, -0.5f}, {width - 0.5f, -0.5f}, {width - 0.5f, height - 0.5f}, {-0.5f, height - 0.5f}};
        // Warped straight into the bitmap's own buffer.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        cv::Mat straightened(height, width, CV_8UC4, pixels.data());
        cv::warpPerspective(source, straightened, cv::getPerspectiveTransform(from, to), straightened.size(),
                            cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        if (image.alpha() != BitmapAlpha::opaque) {
            // Premultiplied colours already show the picture over black.
            for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
                pixels[alpha] = 255;
            }
        }
        return std::make_shared<const ImageBitmap>(width, height, BitmapAlpha::opaque, std::move(pixels));
    } catch (const cv::Exception&) {
        return nullptr;
    }
}

SharedImageBitmap scaled(const ImageBitmap& image, int width, int height)
{
    return PlatformImageCodec::redraw(image, width, height);
}

} // namespace tessavane::CardPerspectiveCorrection

/*
 * Lays out four strips that do not overlap at the corners and measures how uniform such a strip
 * is.
 */
#include "services/recognition/image_processing/card_edge_bands.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CardEdgeBands {

std::array<cv::Rect, 4> sideStrips(cv::Size size, double from, double to)
{
    const double shorter = std::min(size.width, size.height);
    // For 630 x 880 with 0.006 and 0.025, near is 3, end 16 and depth 13. Very small pictures can
    // yield strips without positive length, which callers must check.
    const int near = static_cast<int>(std::floor(from * shorter));
    const int depth = std::max(1, static_cast<int>(std::ceil(to * shorter)) - near);
    const int end = near + depth;
    return {cv::Rect(end, near, size.width - 2 * end, depth),
            cv::Rect(size.width - end, end, depth, size.height - 2 * end),
            cv::Rect(end, size.height - end, size.width - 2 * end, depth),
            cv::Rect(near, end, depth, size.height - 2 * end)};
}

double shareNear(const cv::Mat& pixels, const cv::Vec3d& colour, double reach)
{
    int near = 0;
    for (int row = 0; row < pixels.rows; ++row) {
        for (int column = 0; column < pixels.cols; ++column) {
            const auto& pixel = pixels.at<cv::Vec3b>(row, column);
            // Converting to doubles first keeps negative differences, which 8-bit subtraction
            // would clip to 0.
            near += cv::norm(cv::Vec3d(pixel[0], pixel[1], pixel[2]) - colour) <= reach ? 1 : 0;
        }
    }
    return pixels.total() == 0 ? 0 : static_cast<double>(near) / static_cast<double>(pixels.total());
}

} // namespace tessavane::CardEdgeBands

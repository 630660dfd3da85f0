/*
 * Compares the band between two nested outlines with the strip just beyond the larger one, side by
 * side, by averaging nearest-pixel samples. For each side, points at the same share along the
 * inner and outer edges are joined, and colours are picked on that joining line and on its
 * extension outwards. Samples that fall off the picture are dropped, so a mean may rest on fewer
 * points. A side counts as read only if both band and strip gave at least one sample.
 */
#include "services/recognition/image_processing/card_outline_ring.h"

#include "services/recognition/image_processing/pixel_rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane::CardOutlineRing {
namespace {

// A band at most this wide (pixels) is an edge's own width.
constexpr double ringNarrowest = 3;
// Where along each side the band is read, away from rounded corners, and how many samples.
constexpr double ringAlongFrom = 0.15;
constexpr double ringAlongTo = 0.85;
constexpr int ringSamplesAlong = 24;
constexpr int ringSamplesAcross = 4;

// An empty list gives black without dividing by zero, so callers must check for emptiness to tell
// it from a real black.
cv::Vec3d ringMean(const std::vector<cv::Vec3d>& colours)
{
    cv::Vec3d mean(0, 0, 0);
    for (const auto& sample : colours) {
        mean += sample * (1.0 / static_cast<double>(colours.size()));
    }
    return mean;
}

} // namespace

std::array<Side, 4> sides(const cv::Mat& colour, const std::array<cv::Point2d, 4>& inner,
                          const std::array<cv::Point2d, 4>& outer)
{
    std::array<Side, 4> measured;
    for (int side = 0; side < 4; ++side) {
        const auto& innerFrom = inner[side];
        const auto& innerTo = inner[(side + 1) % 4];
        const auto& outerFrom = outer[side];
        const auto& outerTo = outer[(side + 1) % 4];
        auto& result = measured[side];
        // Set before any early exit, so the width holds even for a side left unread, whose colours
        // stay zero.
        result.width = cv::norm((outerFrom + outerTo) * 0.5 - (innerFrom + innerTo) * 0.5);
        if (colour.empty() || colour.channels() < 3 || result.width <= ringNarrowest) {
            continue;
        }
        std::vector<cv::Vec3d> band;
        std::vector<cv::Vec3d> outside;
        for (int step = 0; step < ringSamplesAlong; ++step) {
            // Samples sit mid-step: the first at about 0.165 of the side, the last at about 0.835.
            const double along = ringAlongFrom + (ringAlongTo - ringAlongFrom) * (step + 0.5) / ringSamplesAlong;
            const cv::Point2d near = innerFrom + (innerTo - innerFrom) * along;
            const cv::Point2d far = outerFrom + (outerTo - outerFrom) * along;
            const double width = cv::norm(far - near);
            for (int across = 0; across < ringSamplesAcross; ++across) {
                // Gives 0.2, 0.4, 0.6 and 0.8 of the way across, keeping off both outlines' own
                // edges.
                const double share = 0.2 + 0.6 * across / (ringSamplesAcross - 1.0);
                if (const auto sample = colourAt(colour, near + (far - near) * share)) {
                    band.push_back(*sample);
                }
            }
            // Just outside the larger outline, out to as far as the band is wide (a few pixels at least).
            const cv::Point2d out = (far - near) * (1.0 / std::max(width, 1e-9));
            // A band 10 pixels wide is compared at 4 and 12 pixels out, one 4 wide at 2 and 4.8.
            for (const double beyond : {std::max(2.0, 0.4 * width), std::max(4.0, 1.2 * width)}) {
                if (const auto sample = colourAt(colour, far + out * beyond)) {
                    outside.push_back(*sample);
                }
            }
        }
        if (band.empty() || outside.empty()) {
            continue;
        }
        result.colour = ringMean(band);
        result.outside = ringMean(outside);
        result.read = true;
    }
    return measured;
}

std::optional<cv::Vec3d> colourAt(const cv::Mat& colour, const cv::Point2d& point)
{
    const int x = static_cast<int>(PixelRounding::nearest(point.x));
    const int y = static_cast<int>(PixelRounding::nearest(point.y));
    if (x < 0 || y < 0 || x >= colour.cols || y >= colour.rows) {
        return std::nullopt;
    }
    // Steps by the channel count, so three and four channels both work; depth and channel count
    // are not checked here.
    const auto* pixel = colour.ptr<std::uint8_t>(y) + static_cast<std::ptrdiff_t>(x) * colour.channels();
    return cv::Vec3d(pixel[0], pixel[1], pixel[2]);
}

} // namespace tessavane::CardOutlineRing

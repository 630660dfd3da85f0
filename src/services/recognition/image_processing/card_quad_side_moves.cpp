#include "services/recognition/image_processing/card_quad_side_moves.h"

#include "services/recognition/image_processing/card_outline_ring.h"
#include "services/recognition/image_processing/pixel_rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tessavane::CardQuadSideMoves {
namespace {

// How far a side may move out to a parallel edge (share of the adjacent side) and how much of it must lie on edges.
constexpr double sideMovePushReach = 0.06;
constexpr double sideMovePushSupport = 0.6;
constexpr double sideMoveMinimumSupport = 0.5;
// A crossed strip is measured where it lies beside the side (shares of the side's length) and again beyond both of
// the side's corners, past where a gap meeting it at the corner would lie.
constexpr double sideMoveBesideFrom = 0.1;
constexpr double sideMoveBesideTo = 0.9;
constexpr double sideMoveBeyondFrom = 0.06;
constexpr double sideMoveBeyondTo = 0.14;
// Colours this close (Euclidean, 0-255 levels) are one. A strip with at least this share near its mean colour beside
// the side (a gap between pockets has seams along it) runs on past the corners when beyond each of them at least this
// share of that share lies near that colour.
constexpr double sideMoveColourReach = 40;
constexpr double sideMoveLeastOneColour = 0.3;
constexpr double sideMoveSameShare = 0.8;
// A strip narrower than this (pixels) is a thick edge's own width, not a strip.
constexpr int sideMoveNarrowestStrip = 2;

double sideMoveDistance(const cv::Point2d& a, const cv::Point2d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The points along the side its support is sampled at, before any offset: the same for every offset tried.
std::vector<cv::Point2d> sideMoveSamplePoints(const cv::Point2d& from, const cv::Point2d& to)
{
    const int steps = std::max(8, static_cast<int>(sideMoveDistance(from, to) / 2));
    std::vector<cv::Point2d> points;
    points.reserve(static_cast<std::size_t>(steps));
    for (int step = 0; step < steps; ++step) {
        const double along = 0.1 + 0.8 * (step + 0.5) / steps;
        points.push_back(from + (to - from) * along);
    }
    return points;
}

double sideMoveSupport(const std::vector<cv::Point2d>& samples, const cv::Point2d& normal, double offset,
                       const cv::Mat& edges)
{
    int backed = 0;
    for (const auto& sample : samples) {
        const cv::Point2d point = sample + normal * offset;
        const int x = static_cast<int>(PixelRounding::nearest(point.x));
        const int y = static_cast<int>(PixelRounding::nearest(point.y));
        backed += x >= 0 && y >= 0 && x < edges.cols && y < edges.rows && edges.at<std::uint8_t>(y, x) != 0 ? 1 : 0;
    }
    return static_cast<double>(backed) / static_cast<double>(samples.size());
}

// The outline with each side moved by its offset along its outward normal, the corners the crossings of the moved
// sides; the outline itself when two moved sides run parallel.
std::array<cv::Point2d, 4> sideMoveSidesMoved(const std::array<cv::Point2d, 4>& corners,
                                              const std::array<double, 4>& offsets)
{
    std::array<cv::Vec4f, 4> lines;
    for (int side = 0; side < 4; ++side) {
        const auto normal = outwardNormal(corners, side);
        const cv::Point2d from = corners[side] + normal * offsets[side];
        const cv::Point2d to = corners[(side + 1) % 4] + normal * offsets[side];
        lines[side] = cv::Vec4f(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y),
                                static_cast<float>(from.x), static_cast<float>(from.y));
    }
    std::array<cv::Point2d, 4> moved;
    for (int corner = 0; corner < 4; ++corner) {
        const auto meeting = crossing(lines[(corner + 3) % 4], lines[corner]);
        if (!meeting) {
            return corners;
        }
        moved[corner] = *meeting;
    }
    return moved;
}

// The colours of the strip between offsets `nearest` and `farthest` outside the side, at the shares `from`...`to`
// of its length.
std::vector<cv::Vec3d> sideMoveStripColours(const cv::Point2d& start, const cv::Point2d& end, const cv::Point2d& normal,
                                            int nearest, int farthest, double from, double to, const cv::Mat& colour)
{
    const double length = sideMoveDistance(start, end);
    const int steps = std::max(4, static_cast<int>(length * (to - from) / 2));
    std::vector<cv::Vec3d> colours;
    for (int step = 0; step < steps; ++step) {
        const double along = from + (to - from) * (step + 0.5) / steps;
        for (int offset = nearest; offset <= farthest; ++offset) {
            if (const auto sample =
                    CardOutlineRing::colourAt(colour, start + (end - start) * along + normal * offset)) {
                colours.push_back(*sample);
            }
        }
    }
    return colours;
}

cv::Vec3d sideMoveMean(const std::vector<cv::Vec3d>& colours)
{
    cv::Vec3d mean(0, 0, 0);
    for (const auto& sample : colours) {
        mean += sample * (1.0 / static_cast<double>(colours.size()));
    }
    return mean;
}

double sideMoveShareNear(const std::vector<cv::Vec3d>& colours, const cv::Vec3d& centre)
{
    if (colours.empty()) {
        return 0;
    }
    const auto near = std::count_if(colours.begin(), colours.end(), [&](const cv::Vec3d& sample) {
        return cv::norm(sample - centre) <= sideMoveColourReach;
    });
    return static_cast<double>(near) / static_cast<double>(colours.size());
}

// The strip between offsets `nearest` and `farthest` outside the side is mostly one colour beside it and goes on in
// that colour past both corners: a band of the surface, not the card's border, which ends at the card's corners. (Past
// one corner only is not enough: a sheet of the border's colour may touch the card there.)
bool sideMoveStripRunsOn(const cv::Point2d& start, const cv::Point2d& end, const cv::Point2d& normal, int nearest,
                         int farthest, const cv::Mat& colour)
{
    const auto beside =
        sideMoveStripColours(start, end, normal, nearest, farthest, sideMoveBesideFrom, sideMoveBesideTo, colour);
    if (beside.empty()) {
        return false;
    }
    const auto mean = sideMoveMean(beside);
    const double besideShare = sideMoveShareNear(beside, mean);
    // A strip of many colours (a patterned surface, seen through a sleeve or a slab's well) runs on when it is as
    // coloured past the corners, on the whole.
    const bool oneColour = besideShare >= sideMoveLeastOneColour;
    bool runsOn = true;
    for (const auto& [from, to] :
         {std::pair(-sideMoveBeyondTo, -sideMoveBeyondFrom), std::pair(1 + sideMoveBeyondFrom, 1 + sideMoveBeyondTo)}) {
        const auto beyond = sideMoveStripColours(start, end, normal, nearest, farthest, from, to, colour);
        runsOn = runsOn && !beyond.empty() &&
                 (oneColour ? sideMoveShareNear(beyond, mean) >= sideMoveSameShare * besideShare
                            : cv::norm(sideMoveMean(beyond) - mean) <= sideMoveColourReach);
    }
    return runsOn;
}

// How far one side moves out: line by line (runs of offsets on edges) within reach, until the strip before the next
// line runs on past the corners.
double sideMoveOutward(const std::array<cv::Point2d, 4>& corners, int side, const cv::Mat& edges, const cv::Mat& colour)
{
    const auto& start = corners[side];
    const auto& end = corners[(side + 1) % 4];
    const auto normal = outwardNormal(corners, side);
    const double across = sideMoveDistance(corners[(side + 1) % 4], corners[(side + 2) % 4]);
    const int reach = static_cast<int>(sideMovePushReach * across);
    const auto samples = sideMoveSamplePoints(start, end);
    // Each offset measured once: the offset a line starts at is read both to find the line and to follow it, and the
    // one it ends before both to end it and to look on from.
    std::vector<double> supports(static_cast<std::size_t>(std::max(reach, 0)) + 1, -1);
    const auto supportAt = [&](int offset) {
        auto& support = supports[static_cast<std::size_t>(offset)];
        if (support < 0) {
            support = sideMoveSupport(samples, normal, offset, edges);
        }
        return support;
    };
    int moved = 0;
    int offset = 1;
    while (offset <= reach) {
        if (supportAt(offset) < sideMovePushSupport) {
            ++offset;
            continue;
        }
        // The next line starts here; what lies between it and the side so far is crossed to reach it.
        if (offset - moved - 1 >= sideMoveNarrowestStrip && !colour.empty() &&
            sideMoveStripRunsOn(start, end, normal, moved + 1, offset - 1, colour)) {
            break;
        }
        while (offset <= reach && supportAt(offset) >= sideMovePushSupport) {
            moved = offset++;
        }
    }
    return moved;
}

} // namespace

// Where two lines (direction, then a point on it) cross; none when they run parallel.
std::optional<cv::Point2d> crossing(const cv::Vec4f& first, const cv::Vec4f& second)
{
    const double cross = first[0] * second[1] - first[1] * second[0];
    if (std::abs(cross) < 1e-6) {
        return std::nullopt;
    }
    const double dx = second[2] - first[2];
    const double dy = second[3] - first[3];
    const double along = (dx * second[1] - dy * second[0]) / cross;
    return cv::Point2d(first[2] + along * first[0], first[3] + along * first[1]);
}

double sideSupport(const cv::Point2d& from, const cv::Point2d& to, const cv::Point2d& normal, double offset,
                   const cv::Mat& edges)
{
    return sideMoveSupport(sideMoveSamplePoints(from, to), normal, offset, edges);
}

cv::Point2d outwardNormal(const std::array<cv::Point2d, 4>& corners, int side)
{
    const auto& start = corners[side];
    const auto& end = corners[(side + 1) % 4];
    const cv::Point2d direction = (end - start) * (1.0 / std::max(sideMoveDistance(start, end), 1e-9));
    // Corners run clockwise on screen, so this normal points out of the quad.
    return {direction.y, -direction.x};
}

std::array<cv::Point2d, 4> pushedOut(const std::array<cv::Point2d, 4>& corners, const cv::Mat& edges,
                                     const cv::Mat& colour)
{
    std::array<double, 4> offsets{};
    for (int side = 0; side < 4; ++side) {
        offsets[side] = sideMoveOutward(corners, side, edges, colour);
    }
    return sideMoveSidesMoved(corners, offsets);
}

std::array<cv::Point2d, 4> refined(const std::array<cv::Point2d, 4>& corners, const cv::Mat& edges, int reach)
{
    std::array<double, 4> offsets{};
    for (int side = 0; side < 4; ++side) {
        const auto& start = corners[side];
        const auto& end = corners[(side + 1) % 4];
        const auto normal = outwardNormal(corners, side);
        const auto samples = sideMoveSamplePoints(start, end);
        double best = sideMoveMinimumSupport;
        for (int offset = -reach; offset <= reach; ++offset) {
            const double support = sideMoveSupport(samples, normal, offset, edges);
            if (support > best) {
                best = support;
                offsets[side] = offset;
            }
        }
    }
    return sideMoveSidesMoved(corners, offsets);
}

} // namespace tessavane::CardQuadSideMoves

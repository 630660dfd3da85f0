/*
 * Finds card-shaped quadrilaterals in a photo and reports their corners in source pixels with a
 * confidence. Both entry points wrap their pixels in a matrix without copying and share one
 * pipeline: shrink, find edges, trace contours, reduce each to four corners, refine those and test
 * the shape. Surviving candidates are ranked by how much of their outline lies on edges, then
 * near-duplicates are dropped. Corners are kept clockwise from the top left throughout, which the
 * side, angle and duplicate tests rely on.
 */
#include "recognition/image_processing/card_quad_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>

namespace tessavane::CardQuadDetector {
namespace {

// Edges are searched on a copy this long on its longer side: enough for corners within a few pixels of a 12 MP
// photo once the sides are fitted, small enough to stay a few milliseconds.
constexpr int quadDetectorWorkingSide = 1280;
// Polygon tolerances tried in turn, as shares of the hull's perimeter.
constexpr double quadDetectorApproximations[] = {0.02, 0.035, 0.05};
// Two outlines whose corners all lie this close (share of the working image's smaller side) are one outline.
constexpr double quadDetectorDuplicateDistance = 0.008;

struct QuadDetectorWorkingImage {
    cv::Mat colour;
    // Working pixels per source pixel.
    double scale = 1;
};

QuadDetectorWorkingImage quadDetectorWorkingImage(const cv::Mat& colour)
{
    QuadDetectorWorkingImage working;
    const int longer = std::max(colour.cols, colour.rows);
    // This shares the caller's pixels. The resize below targets a smaller size, so it allocates
    // its own buffer and the source is not overwritten.
    working.colour = colour;
    if (longer > quadDetectorWorkingSide) {
        working.scale = static_cast<double>(quadDetectorWorkingSide) / longer;
        const cv::Size size(std::max(1, static_cast<int>(std::lround(colour.cols * working.scale))),
                            std::max(1, static_cast<int>(std::lround(colour.rows * working.scale))));
        cv::resize(colour, working.colour, size, 0, 0, cv::INTER_AREA);
        // Taken again from the rounded width, so mapping corners back uses the scale really
        // applied: 4000 by 3000 becomes 1280 by 960 at 0.32.
        working.scale = static_cast<double>(size.width) / colour.cols;
    }
    return working;
}

// Edges of each colour channel, so a card's edge shows where only its hue differs from the surface.
cv::Mat quadDetectorEdges(const cv::Mat& colour)
{
    cv::Mat smooth;
    cv::GaussianBlur(colour, smooth, cv::Size(5, 5), 0);
    std::vector<cv::Mat> channels;
    cv::split(smooth, channels);
    cv::Mat edges = cv::Mat::zeros(colour.size(), CV_8UC1);
    // At most three channels are used, so the fourth channel of a bitmap adds no edges.
    for (int channel = 0; channel < std::min(3, static_cast<int>(channels.size())); ++channel) {
        cv::Mat channelEdges;
        // Gradients above 60 start an edge, and those between 20 and 60 count only where connected
        // to one. This lets faint stretches of a card's border survive without taking in all the
        // noise.
        cv::Canny(channels[channel], channelEdges, 20, 60, 3, true);
        edges |= channelEdges;
    }
    return edges;
}

double quadDetectorDistance(const cv::Point2d& a, const cv::Point2d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::array<cv::Point2d, 4> quadDetectorOrdered(std::array<cv::Point2d, 4> corners)
{
    cv::Point2d centre(0, 0);
    for (const auto& corner : corners) {
        centre += corner * 0.25;
    }
    // With y growing downwards, increasing angles go clockwise on screen.
    std::sort(corners.begin(), corners.end(), [&](const cv::Point2d& a, const cv::Point2d& b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    // The smallest sum of x and y marks the top left. Rotating the array to start there keeps the
    // clockwise order from the sort.
    const auto topLeft = std::min_element(corners.begin(), corners.end(),
                                          [](const auto& a, const auto& b) { return a.x + a.y < b.x + b.y; });
    std::rotate(corners.begin(), topLeft, corners.end());
    return corners;
}

std::optional<cv::Point2d> quadDetectorIntersection(const cv::Vec4f& first, const cv::Vec4f& second)
{
    // Each line is a direction (first two values) and a point on it (last two), as fitLine writes
    // them. With unit directions the cross product is the sine of the angle between them, so near
    // zero means parallel. Example: direction (1,0) through (0,5) and direction (0,1) through
    // (3,0) give cross 1 and along 3, so they meet at (3,5).
    const double cross = first[0] * second[1] - first[1] * second[0];
    if (std::abs(cross) < 1e-6) {
        return std::nullopt;
    }
    const double dx = second[2] - first[2];
    const double dy = second[3] - first[3];
    const double along = (dx * second[1] - dy * second[0]) / cross;
    return cv::Point2d(first[2] + along * first[0], first[3] + along * first[1]);
}

// Each side refitted to the contour points along its middle, away from rounded or clipped corners; the corners
// become the crossings of the fitted lines. The polygon's own corners when a side has too few points.
std::array<cv::Point2d, 4> quadDetectorFitted(const std::array<cv::Point2d, 4>& corners,
                                              const std::vector<cv::Point>& contour)
{
    std::array<cv::Vec4f, 4> lines;
    for (int side = 0; side < 4; ++side) {
        const auto& from = corners[side];
        const auto& to = corners[(side + 1) % 4];
        const double length = quadDetectorDistance(from, to);
        // Also keeps the division below away from zero.
        if (length < 4) {
            return corners;
        }
        const cv::Point2d direction = (to - from) * (1.0 / length);
        // Two percent of the side, but at least 2 pixels: a 500-pixel side accepts points within
        // 10 pixels, a 60-pixel side within 2.
        const double tolerance = std::max(2.0, length * 0.02);
        std::vector<cv::Point2f> near;
        for (const auto& point : contour) {
            const cv::Point2d offset = cv::Point2d(point) - from;
            const double along = offset.dot(direction);
            const double across = std::abs(offset.x * direction.y - offset.y * direction.x);
            // The projection must fall in the middle 76 percent of the side, and the distance from
            // it must be within the tolerance.
            if (along > length * 0.12 && along < length * 0.88 && across <= tolerance) {
                near.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
            }
        }
        if (near.size() < 8) {
            return corners;
        }
        // The Huber distance limits the pull of stray points, such as a bump on the contour,
        // compared with least squares.
        cv::fitLine(near, lines[side], cv::DIST_HUBER, 0, 0.01, 0.01);
    }
    std::array<cv::Point2d, 4> fitted;
    for (int corner = 0; corner < 4; ++corner) {
        // A corner is where the side arriving meets the side leaving: corner 0 joins sides 3 and
        // 0.
        const auto crossing = quadDetectorIntersection(lines[(corner + 3) % 4], lines[corner]);
        // A crossing further from its corner than a tenth of the diagonal signals a bad fit. One
        // such corner discards the whole refinement, so fitted and unfitted corners are never
        // mixed.
        if (!crossing ||
            quadDetectorDistance(*crossing, corners[corner]) > 0.1 * quadDetectorDistance(corners[0], corners[2])) {
            return corners;
        }
        fitted[corner] = *crossing;
    }
    return fitted;
}

bool quadDetectorIsConvex(const std::array<cv::Point2d, 4>& corners)
{
    std::vector<cv::Point2f> points;
    for (const auto& corner : corners) {
        points.emplace_back(static_cast<float>(corner.x), static_cast<float>(corner.y));
    }
    // The points are converted to float because OpenCV's convexity test takes only 32-bit integer
    // or float coordinates.
    return cv::isContourConvex(points);
}

bool quadDetectorFits(const std::array<cv::Point2d, 4>& corners, cv::Size image, const CardQuadDetectionLimits& limits)
{
    if (!quadDetectorIsConvex(corners)) {
        return false;
    }
    std::array<double, 4> sides;
    for (int side = 0; side < 4; ++side) {
        sides[side] = quadDetectorDistance(corners[side], corners[(side + 1) % 4]);
    }
    // Opposite sides are averaged to even out perspective. Dividing the shorter average by the
    // longer makes the ratio the same for upright and sideways cards: 630 by 880 gives 0.716
    // either way.
    const double across = (sides[0] + sides[2]) / 2;
    const double down = (sides[1] + sides[3]) / 2;
    const double shorter = std::min(across, down);
    const double ratio = shorter / std::max(std::max(across, down), 1e-9);
    if (ratio < limits.minimumAspectRatio || ratio > limits.maximumAspectRatio) {
        return false;
    }
    if (shorter < limits.minimumSize * std::min(image.width, image.height)) {
        return false;
    }
    for (int corner = 0; corner < 4; ++corner) {
        const cv::Point2d toPrevious = corners[(corner + 3) % 4] - corners[corner];
        const cv::Point2d toNext = corners[(corner + 1) % 4] - corners[corner];
        const double cosine = toPrevious.dot(toNext) / std::max(cv::norm(toPrevious) * cv::norm(toNext), 1e-9);
        // Rounding can push the cosine just past 1 or -1, where acos returns NaN; the comparison
        // below would then be false and let the corner through.
        const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / std::numbers::pi;
        if (std::abs(degrees - 90) > limits.quadratureToleranceDegrees) {
            return false;
        }
    }
    return true;
}

// The share of points sampled along the outline that have an edge pixel within a pixel.
double quadDetectorEdgeSupport(const std::array<cv::Point2d, 4>& corners, const cv::Mat& edges)
{
    int sampled = 0;
    int backed = 0;
    for (int side = 0; side < 4; ++side) {
        const auto& from = corners[side];
        const auto& to = corners[(side + 1) % 4];
        // About one sample every two pixels: a 400-pixel side gets 200, and short sides still get
        // 8.
        const int steps = std::max(8, static_cast<int>(quadDetectorDistance(from, to) / 2));
        for (int step = 0; step < steps; ++step) {
            // The half step puts samples in the middle of their intervals, so none falls exactly
            // on a corner.
            const cv::Point2d point = from + (to - from) * ((step + 0.5) / steps);
            const int x = static_cast<int>(std::lround(point.x));
            const int y = static_cast<int>(std::lround(point.y));
            ++sampled;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int column = x + dx;
                    const int row = y + dy;
                    // Fitted corners may lie outside the image. Positions beyond the border are
                    // never read and count as having no edge, which lowers the confidence of such
                    // outlines.
                    found = column >= 0 && row >= 0 && column < edges.cols && row < edges.rows &&
                            edges.at<std::uint8_t>(row, column) != 0;
                }
            }
            backed += found ? 1 : 0;
        }
    }
    return sampled == 0 ? 0 : static_cast<double>(backed) / sampled;
}

std::optional<std::array<cv::Point2d, 4>> quadDetectorPolygon(const std::vector<cv::Point>& contour)
{
    std::vector<cv::Point> hull;
    // The hull bridges dents in the contour, such as a finger over the card's edge, that would
    // otherwise add corners.
    cv::convexHull(contour, hull);
    const double perimeter = cv::arcLength(hull, true);
    for (const double tolerance : quadDetectorApproximations) {
        std::vector<cv::Point> polygon;
        // The tolerance grows with the outline: a perimeter of 2000 tries 40, 70 and then 100
        // pixels.
        cv::approxPolyDP(hull, polygon, tolerance * perimeter, true);
        if (polygon.size() == 4) {
            std::array<cv::Point2d, 4> corners;
            for (int corner = 0; corner < 4; ++corner) {
                corners[corner] = cv::Point2d(polygon[corner]);
            }
            return quadDetectorOrdered(corners);
        }
        // The remaining tolerances are larger and simplify further, so they are not tried.
        if (polygon.size() < 4) {
            break;
        }
    }
    return std::nullopt;
}

struct QuadDetectorCandidate {
    std::array<cv::Point2d, 4> corners;
    double confidence = 0;
    double area = 0;
};

bool quadDetectorSameOutline(const QuadDetectorCandidate& a, const QuadDetectorCandidate& b, double distance)
{
    // Corners are compared index by index, which works only because both outlines start at the top
    // left and run clockwise.
    for (int corner = 0; corner < 4; ++corner) {
        if (quadDetectorDistance(a.corners[corner], b.corners[corner]) > distance) {
            return false;
        }
    }
    return true;
}

std::vector<DetectedCardQuad> quadDetectorRun(const cv::Mat& colour, const CardQuadDetectionLimits& limits)
{
    if (colour.empty() || limits.maximumResults < 1) {
        return {};
    }
    const auto working = quadDetectorWorkingImage(colour);
    const cv::Mat edges = quadDetectorEdges(working.colour);
    cv::Mat joined;
    // Growing each edge by a pixel in every direction closes gaps of up to two pixels, so a
    // slightly broken border is still traced as one contour.
    cv::dilate(edges, joined, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    std::vector<std::vector<cv::Point>> contours;
    // Every contour is listed, nested or not, so a card inside another outline is found too. All
    // boundary points are kept because the side fitting needs many points along a side, not just
    // its ends.
    cv::findContours(joined, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);

    const cv::Size size = working.colour.size();
    const double smallestSide = limits.minimumSize * std::min(size.width, size.height);
    std::vector<QuadDetectorCandidate> candidates;
    for (const auto& contour : contours) {
        const auto bounds = cv::boundingRect(contour);
        // A cheap test on the bounding box spares specks the polygon work.
        if (std::max(bounds.width, bounds.height) < smallestSide) {
            continue;
        }
        const auto polygon = quadDetectorPolygon(contour);
        if (!polygon) {
            continue;
        }
        // Refinement can shift which corner counts as top left, so the order is established again.
        const auto corners = quadDetectorOrdered(quadDetectorFitted(*polygon, contour));
        if (!quadDetectorFits(corners, size, limits)) {
            continue;
        }
        std::vector<cv::Point2f> outline(corners.begin(), corners.end());
        // Support is measured on the thickened edges, which allows a little more distance than the
        // one-pixel search alone.
        candidates.push_back({corners, quadDetectorEdgeSupport(corners, joined), cv::contourArea(outline)});
    }
    // Best-backed outlines come first and the larger area wins a tie; full ties keep contour
    // order, so the result is repeatable.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.confidence != b.confidence ? a.confidence > b.confidence : a.area > b.area;
    });

    // For a working image of 1280 by 960 this is 7.68 pixels.
    const double duplicate = quadDetectorDuplicateDistance * std::min(size.width, size.height);
    std::vector<QuadDetectorCandidate> kept;
    for (const auto& candidate : candidates) {
        // Candidates arrive best first, so of two near-equal outlines, such as the inner and outer
        // rim of one edge, the better one stays.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const auto& other) {
            return quadDetectorSameOutline(candidate, other, duplicate);
        });
        if (!seen) {
            kept.push_back(candidate);
        }
        // The limit is at least 1, as checked on entry, so counting up by one meets it exactly.
        if (static_cast<int>(kept.size()) == limits.maximumResults) {
            break;
        }
    }

    std::vector<DetectedCardQuad> quads;
    for (const auto& candidate : kept) {
        // A working x of 99.5 at scale 0.32 becomes 100 / 0.32 = 312.5 in the source.
        DetectedCardQuad quad;
        for (int corner = 0; corner < 4; ++corner) {
            // Contour points are pixel centres; corners are reported on the pixel grid's own lines.
            quad.corners[corner] = {(candidate.corners[corner].x + 0.5) / working.scale,
                                    (candidate.corners[corner].y + 0.5) / working.scale};
        }
        quad.confidence = std::clamp(candidate.confidence, 0.0, 1.0);
        quads.push_back(quad);
    }
    return quads;
}

} // namespace

std::vector<DetectedCardQuad> detect(const ImageBitmap& image, const CardQuadDetectionLimits& limits)
{
    // The cast only satisfies the matrix constructor, as the pipeline does not write to these
    // pixels. The results hold plain numbers and do not refer to the image.
    const cv::Mat colour(image.height(), image.width(), CV_8UC4, const_cast<std::uint8_t*>(image.pixels().data()),
                         static_cast<std::size_t>(image.bytesPerRow()));
    return quadDetectorRun(colour, limits);
}

std::vector<DetectedCardQuad> detectInRGB(std::span<const std::uint8_t> rgb, int width, int height, int bytesPerRow,
                                          const CardQuadDetectionLimits& limits)
{
    // The last row may come without its padding: 100 by 10 pixels at 320 bytes per row needs 320 *
    // 9 + 300 = 3180 bytes. Anything shorter gives no quads instead of a read past the end.
    if (width < 1 || height < 1 || bytesPerRow < width * 3 ||
        rgb.size() < static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(height - 1) +
                         static_cast<std::size_t>(width) * 3) {
        return {};
    }
    const cv::Mat colour(height, width, CV_8UC3, const_cast<std::uint8_t*>(rgb.data()),
                         static_cast<std::size_t>(bytesPerRow));
    return quadDetectorRun(colour, limits);
}

} // namespace tessavane::CardQuadDetector

#include "services/recognition/image_processing/card_quad_detector.h"

#include "services/images/codec/area_shrink.h"
#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/recognition/image_processing/card_quad_edges.h"
#include "services/recognition/image_processing/card_quad_side_moves.h"
#include "services/recognition/image_processing/card_quad_straight_runs.h"
#include "services/recognition/image_processing/pixel_rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
// How far beyond its corners a side is followed (share of its length), and the share of that on edges from which
// the quad counts as part of longer lines.
constexpr double quadDetectorContinuationReach = 0.08;
constexpr double quadDetectorContinuationLimit = 0.5;
constexpr double quadDetectorMinimumSideSupport = 0.5;
// The shortest straight run a contour offers, as a share of the smallest side an outline may have.
constexpr double quadDetectorShortestRunShare = 0.5;
// Runs pooled from several contours: more of them, as each contour offers some of its own.
constexpr std::size_t quadDetectorMostPooledRuns = 20;
// Of the rectangles a contour's runs make, at most this many are fitted and judged, and on the working copy, when
// there are more, this many more of those the edges back best.
constexpr std::size_t quadDetectorMostRunRectangles = 64;
constexpr std::size_t quadDetectorMostBestBackedRectangles = 16;
// A rectangle of runs whose least backed side has less on edges than this is not fitted: the fitting and the moves
// outward cost more than everything else together.
constexpr double quadDetectorRunRectangleSupport = 0.4;
// Runs this close in direction (degrees) are opposite sides.
constexpr double quadDetectorParallelDegrees = 15;

struct QuadDetectorWorkingImage {
    cv::Mat colour;
    // Working pixels per source pixel.
    double scale = 1;
};

QuadDetectorWorkingImage quadDetectorWorkingImage(const cv::Mat& colour)
{
    QuadDetectorWorkingImage working;
    const int longer = std::max(colour.cols, colour.rows);
    working.colour = colour;
    if (longer > quadDetectorWorkingSide) {
        working.scale = static_cast<double>(quadDetectorWorkingSide) / longer;
        const cv::Size size(std::max(1, static_cast<int>(std::lround(colour.cols * working.scale))),
                            std::max(1, static_cast<int>(std::lround(colour.rows * working.scale))));
        cv::Mat shrunk;
        AreaShrink::resize(colour, shrunk, size);
        working.colour = shrunk;
        working.scale = static_cast<double>(size.width) / colour.cols;
    }
    return working;
}

// Texture a few pixels across averages out on a copy this much smaller, where a card's outline stays.
constexpr int quadDetectorCoarseFactor = 3;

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
    const auto topLeft = std::min_element(corners.begin(), corners.end(),
                                          [](const auto& a, const auto& b) { return a.x + a.y < b.x + b.y; });
    std::rotate(corners.begin(), topLeft, corners.end());
    return corners;
}

// Each side refitted to the contour points along its middle, away from rounded or clipped corners; the corners
// become the crossings of the fitted lines. The polygon's own corners when a side has too few points.
std::array<cv::Point2d, 4> quadDetectorFitted(const std::array<cv::Point2d, 4>& corners,
                                              const std::vector<cv::Point>& contour)
{
    // Every side's points are gathered before any is fitted: a side with too few leaves the polygon as it is.
    std::array<std::vector<cv::Point2f>, 4> nearSides;
    for (int side = 0; side < 4; ++side) {
        const auto& from = corners[side];
        const auto& to = corners[(side + 1) % 4];
        const double length = quadDetectorDistance(from, to);
        if (length < 4) {
            return corners;
        }
        const cv::Point2d direction = (to - from) * (1.0 / length);
        const double tolerance = std::max(2.0, length * 0.02);
        auto& near = nearSides[side];
        for (const auto& point : contour) {
            const cv::Point2d offset = cv::Point2d(point) - from;
            const double along = offset.dot(direction);
            const double across = std::abs(offset.x * direction.y - offset.y * direction.x);
            if (along > length * 0.12 && along < length * 0.88 && across <= tolerance) {
                near.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
            }
        }
        if (near.size() < 8) {
            return corners;
        }
    }
    // A corner whose fitted sides cross far from it, or not at all, also leaves the polygon as it is: each corner is
    // checked as soon as both its sides are fitted.
    std::array<cv::Vec4f, 4> lines;
    std::array<cv::Point2d, 4> fitted;
    const double reach = 0.1 * quadDetectorDistance(corners[0], corners[2]);
    const auto crossesNear = [&](int corner) {
        const auto crossing = CardQuadSideMoves::crossing(lines[(corner + 3) % 4], lines[corner]);
        if (!crossing || quadDetectorDistance(*crossing, corners[corner]) > reach) {
            return false;
        }
        fitted[corner] = *crossing;
        return true;
    };
    for (int side = 0; side < 4; ++side) {
        cv::fitLine(nearSides[side], lines[side], cv::DIST_HUBER, 0, 0.01, 0.01);
        if (side > 0 && !crossesNear(side)) {
            return corners;
        }
    }
    return crossesNear(0) ? fitted : corners;
}

bool quadDetectorIsConvex(const std::array<cv::Point2d, 4>& corners)
{
    std::vector<cv::Point2f> points;
    for (const auto& corner : corners) {
        points.emplace_back(static_cast<float>(corner.x), static_cast<float>(corner.y));
    }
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
        const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / std::numbers::pi;
        if (std::abs(degrees - 90) > limits.quadratureToleranceDegrees) {
            return false;
        }
    }
    return true;
}

struct QuadDetectorSupport {
    // Over the whole outline.
    double perimeter = 0;
    // Of its least backed side.
    double weakestSide = 1;
};

// Whether an edge pixel lies within a pixel of (x, y); away from the map's border without a bounds check each.
bool quadDetectorEdgeNear(const cv::Mat& edges, int x, int y)
{
    const bool inside = x >= 1 && y >= 1 && x < edges.cols - 1 && y < edges.rows - 1;
    for (int row = y - 1; row <= y + 1; ++row) {
        for (int column = x - 1; column <= x + 1; ++column) {
            if ((inside || (column >= 0 && row >= 0 && column < edges.cols && row < edges.rows)) &&
                edges.at<std::uint8_t>(row, column) != 0) {
                return true;
            }
        }
    }
    return false;
}

// The share of points sampled along the outline that have an edge pixel within a pixel.
QuadDetectorSupport quadDetectorEdgeSupport(const std::array<cv::Point2d, 4>& corners, const cv::Mat& edges)
{
    QuadDetectorSupport support;
    int sampled = 0;
    int backed = 0;
    for (int side = 0; side < 4; ++side) {
        const auto& from = corners[side];
        const auto& to = corners[(side + 1) % 4];
        const int steps = std::max(8, static_cast<int>(quadDetectorDistance(from, to) / 2));
        int sideBacked = 0;
        for (int step = 0; step < steps; ++step) {
            const cv::Point2d point = from + (to - from) * ((step + 0.5) / steps);
            const int x = static_cast<int>(PixelRounding::nearest(point.x));
            const int y = static_cast<int>(PixelRounding::nearest(point.y));
            sideBacked += quadDetectorEdgeNear(edges, x, y) ? 1 : 0;
        }
        sampled += steps;
        backed += sideBacked;
        support.weakestSide = std::min(support.weakestSide, static_cast<double>(sideBacked) / steps);
    }
    support.perimeter = static_cast<double>(backed) / sampled;
    return support;
}

std::optional<std::array<cv::Point2d, 4>> quadDetectorPolygon(const std::vector<cv::Point>& contour)
{
    std::vector<cv::Point> hull;
    cv::convexHull(contour, hull);
    const double perimeter = cv::arcLength(hull, true);
    for (const double tolerance : quadDetectorApproximations) {
        std::vector<cv::Point> polygon;
        cv::approxPolyDP(hull, polygon, tolerance * perimeter, true);
        if (polygon.size() == 4) {
            std::array<cv::Point2d, 4> corners;
            for (int corner = 0; corner < 4; ++corner) {
                corners[corner] = cv::Point2d(polygon[corner]);
            }
            return quadDetectorOrdered(corners);
        }
        if (polygon.size() < 4) {
            break;
        }
    }
    return std::nullopt;
}

// The share of the sides' continuations just beyond the corners that lies on edges. An object's outline stops at
// its corners; a rectangle cut out of longer lines (tiles, ruled paper) does not. Only what the photo shows is
// measured: a grid rectangle reaching the photo's border would otherwise pass as an object for want of pixels.
double quadDetectorContinuation(const std::array<cv::Point2d, 4>& corners, const cv::Mat& edges)
{
    int sampled = 0;
    int backed = 0;
    for (int side = 0; side < 4; ++side) {
        const auto& start = corners[side];
        const auto& end = corners[(side + 1) % 4];
        const double length = quadDetectorDistance(start, end);
        const cv::Point2d direction = (end - start) * (1.0 / std::max(length, 1e-9));
        const int steps = std::max(4, static_cast<int>(length * quadDetectorContinuationReach / 2));
        for (int step = 0; step < steps; ++step) {
            const double beyond = length * (0.02 + quadDetectorContinuationReach * (step + 0.5) / steps);
            for (const cv::Point2d point : {end + direction * beyond, start - direction * beyond}) {
                const int x = static_cast<int>(PixelRounding::nearest(point.x));
                const int y = static_cast<int>(PixelRounding::nearest(point.y));
                if (x < 0 || y < 0 || x >= edges.cols || y >= edges.rows) {
                    continue;
                }
                ++sampled;
                backed += edges.at<std::uint8_t>(y, x) != 0 ? 1 : 0;
            }
        }
    }
    return sampled == 0 ? 0 : static_cast<double>(backed) / sampled;
}

struct QuadDetectorCandidate {
    std::array<cv::Point2d, 4> corners;
    double confidence = 0;
    double area = 0;
    // Found on the coarse copy, so its corners are only as exact as that copy's pixels.
    bool coarse = false;
    bool continued = false;
};

bool quadDetectorSameOutline(const QuadDetectorCandidate& a, const QuadDetectorCandidate& b, double distance)
{
    for (int corner = 0; corner < 4; ++corner) {
        if (quadDetectorDistance(a.corners[corner], b.corners[corner]) > distance) {
            return false;
        }
    }
    return true;
}

// Edges thickened a pixel, so a side broken by noise still closes its contour, beside the colours they were found in.
struct QuadDetectorEdgeMap {
    cv::Mat joined;
    cv::Mat colour;
};

QuadDetectorEdgeMap quadDetectorJoinedEdges(const cv::Mat& colour)
{
    QuadDetectorEdgeMap map{cv::Mat(), colour};
    cv::dilate(CardQuadEdges::found(colour), map.joined, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    return map;
}

// An outline as the edge map backs it: a rectangle whose every side lies on edges and stops at its corners, corners
// then in pixels of a copy `toWorking` times larger.
std::optional<QuadDetectorCandidate> quadDetectorAccepted(const std::array<cv::Point2d, 4>& outline,
                                                          const QuadDetectorEdgeMap& map,
                                                          const CardQuadDetectionLimits& limits, double toWorking)
{
    const cv::Mat& joined = map.joined;
    auto corners = CardQuadSideMoves::pushedOut(outline, joined, map.colour);
    if (!quadDetectorFits(corners, joined.size(), limits)) {
        return std::nullopt;
    }
    const bool continued = quadDetectorContinuation(corners, joined) >= quadDetectorContinuationLimit;
    if (continued && !limits.keepContinuedOutlines) {
        return std::nullopt;
    }
    // A side without edges is not seen: the photo's border or a guess across a gap.
    const auto support = quadDetectorEdgeSupport(corners, joined);
    if (support.weakestSide < quadDetectorMinimumSideSupport) {
        return std::nullopt;
    }
    for (auto& corner : corners) {
        // Pixel centres of the copy onto those of the working image.
        corner = (corner + cv::Point2d(0.5, 0.5)) * toWorking - cv::Point2d(0.5, 0.5);
    }
    std::vector<cv::Point2f> points(corners.begin(), corners.end());
    return QuadDetectorCandidate{corners, support.perimeter, cv::contourArea(points), toWorking > 1, continued};
}

struct QuadDetectorRunRectangle {
    std::array<cv::Point2d, 4> corners;
    QuadDetectorSupport support;
};

// The rectangles of a contour's runs judged as outlines, in the order they were paired, each once. A contour around
// much clutter pairs its runs in hundreds of ways, many of them the same rectangle, and the first ones paired may all
// be clutter's, as where a card's sides cross a mat's lines: when more are left than are judged, the ones the edges
// back best are judged as well.
std::vector<QuadDetectorCandidate> quadDetectorRunRectanglesTried(std::vector<QuadDetectorRunRectangle> rectangles,
                                                                  const QuadDetectorEdgeMap& map,
                                                                  const CardQuadDetectionLimits& limits,
                                                                  double toWorking)
{
    const double duplicate = quadDetectorDuplicateDistance * std::min(map.joined.cols, map.joined.rows);
    std::vector<std::array<cv::Point2d, 4>> tried;
    std::vector<QuadDetectorCandidate> candidates;
    const auto tryUpTo = [&](std::size_t most) {
        for (const auto& rectangle : rectangles) {
            if (tried.size() >= most) {
                return;
            }
            const bool seen = std::any_of(tried.begin(), tried.end(), [&](const auto& other) {
                for (int corner = 0; corner < 4; ++corner) {
                    if (quadDetectorDistance(rectangle.corners[corner], other[corner]) > duplicate) {
                        return false;
                    }
                }
                return true;
            });
            if (seen) {
                continue;
            }
            tried.push_back(rectangle.corners);
            if (auto found = quadDetectorAccepted(rectangle.corners, map, limits, toWorking)) {
                candidates.push_back(*found);
            }
        }
    };
    tryUpTo(quadDetectorMostRunRectangles);
    // Not on the coarse copy, whose blur gives a card's printed parts sides as well backed as the card's own.
    const bool coarse = toWorking > 1;
    if (tried.size() >= quadDetectorMostRunRectangles && !coarse) {
        std::ranges::stable_sort(rectangles, [](const auto& a, const auto& b) {
            return a.support.weakestSide != b.support.weakestSide ? a.support.weakestSide > b.support.weakestSide
                                                                  : a.support.perimeter > b.support.perimeter;
        });
        tryUpTo(quadDetectorMostRunRectangles + quadDetectorMostBestBackedRectangles);
    }
    return candidates;
}

// Where a card touches clutter, its outline and the clutter's close into one contour with more than four corners,
// yet the card's sides are still among that contour's long straight runs: every two pairs of parallel runs across
// each other are an outline to try.
std::vector<QuadDetectorCandidate> quadDetectorFromRuns(const std::vector<CardQuadStraightRuns::StraightRun>& runs,
                                                        const QuadDetectorEdgeMap& map,
                                                        const CardQuadDetectionLimits& limits, double toWorking)
{
    const cv::Mat& joined = map.joined;
    const double shortest = limits.minimumSize * std::min(joined.cols, joined.rows);
    // Each run's line is fitted once, and only for a rectangle its own lines make that passed the checks: most runs
    // are a side of none.
    std::vector<std::optional<cv::Vec4f>> fittedLines(runs.size());
    const auto fittedLine = [&](std::size_t run) {
        if (!fittedLines[run]) {
            fittedLines[run] = CardQuadStraightRuns::fittedLine(runs[run]);
        }
        return *fittedLines[run];
    };
    std::vector<std::pair<std::size_t, std::size_t>> parallel;
    for (std::size_t first = 0; first < runs.size(); ++first) {
        for (std::size_t second = first + 1; second < runs.size(); ++second) {
            const cv::Point2d middle = (runs[second].from + runs[second].to) * 0.5;
            if (CardQuadStraightRuns::degreesApart(runs[first], runs[second]) <= quadDetectorParallelDegrees &&
                CardQuadStraightRuns::distanceFromLine(middle, runs[first]) >= shortest) {
                parallel.emplace_back(first, second);
            }
        }
    }
    std::vector<QuadDetectorRunRectangle> rectangles;
    for (std::size_t one = 0; one < parallel.size(); ++one) {
        for (std::size_t other = one + 1; other < parallel.size(); ++other) {
            const auto [a, b] = parallel[one];
            const auto [c, d] = parallel[other];
            if (std::abs(90 - CardQuadStraightRuns::degreesApart(runs[a], runs[c])) >
                limits.quadratureToleranceDegrees) {
                continue;
            }
            const std::array<std::pair<std::size_t, std::size_t>, 4> meetings{std::pair(a, c), std::pair(c, b),
                                                                              std::pair(b, d), std::pair(d, a)};
            std::array<cv::Point2d, 4> corners;
            bool crossed = true;
            for (int corner = 0; corner < 4 && crossed; ++corner) {
                const auto [first, second] = meetings[corner];
                const auto crossing = CardQuadSideMoves::crossing(CardQuadStraightRuns::lineOf(runs[first]),
                                                                  CardQuadStraightRuns::lineOf(runs[second]));
                crossed = crossing.has_value();
                corners[corner] = crossing.value_or(cv::Point2d());
            }
            // Most pairings are no rectangle at all, and many others lie where no edges are; only the rest are worth
            // judging, each side on its run's line fitted to the contour.
            if (!crossed) {
                continue;
            }
            const auto ordered = quadDetectorOrdered(corners);
            if (!quadDetectorFits(ordered, joined.size(), limits)) {
                continue;
            }
            const auto support = quadDetectorEdgeSupport(ordered, joined);
            if (support.weakestSide < quadDetectorRunRectangleSupport) {
                continue;
            }
            std::array<cv::Point2d, 4> fittedCorners;
            for (int corner = 0; corner < 4 && crossed; ++corner) {
                const auto [first, second] = meetings[corner];
                const auto fittedCrossing = CardQuadSideMoves::crossing(fittedLine(first), fittedLine(second));
                crossed = fittedCrossing.has_value();
                fittedCorners[corner] = fittedCrossing.value_or(cv::Point2d());
            }
            if (crossed) {
                rectangles.push_back({quadDetectorOrdered(fittedCorners), support});
            }
        }
    }
    return quadDetectorRunRectanglesTried(std::move(rectangles), map, limits, toWorking);
}

// A box a few percent smaller than `around` (photo pixels) in pixels of a copy `fromPhoto` times the photo's size: a
// contour holding it surrounds the outline the box was taken from.
cv::Rect2d quadDetectorHeldBox(const FrameRect& around, double fromPhoto)
{
    constexpr double slack = 0.03;
    return {(around.x + slack * around.width) * fromPhoto, (around.y + slack * around.height) * fromPhoto,
            (1 - 2 * slack) * around.width * fromPhoto, (1 - 2 * slack) * around.height * fromPhoto};
}

// `around` (photo pixels) grown a few percent, in pixels of a copy `fromPhoto` times the photo's size: the contours
// inside it make up what the outline was taken from.
cv::Rect2d quadDetectorGrownBox(const FrameRect& around, double fromPhoto)
{
    constexpr double slack = 0.03;
    return {(around.x - slack * around.width) * fromPhoto, (around.y - slack * around.height) * fromPhoto,
            (1 + 2 * slack) * around.width * fromPhoto, (1 + 2 * slack) * around.height * fromPhoto};
}

bool quadDetectorHolds(const cv::Rect& bounds, const cv::Rect2d& box)
{
    return bounds.x <= box.x && bounds.y <= box.y && bounds.x + bounds.width >= box.x + box.width &&
           bounds.y + bounds.height >= box.y + box.height;
}

// The straight runs of every contour inside `box` (pixels of the edge map) paired together, the longest first: a card
// whose outline merged with a sheet it lies on keeps its own sides, some in the merged contour, some in the contours
// of what the sheet shows around it.
std::vector<QuadDetectorCandidate> quadDetectorFromRunsWithin(const std::vector<std::vector<cv::Point>>& contours,
                                                              const cv::Rect2d& box, const QuadDetectorEdgeMap& map,
                                                              const CardQuadDetectionLimits& limits, double toWorking)
{
    const cv::Mat& joined = map.joined;
    const double shortest = quadDetectorShortestRunShare * limits.minimumSize * std::min(joined.cols, joined.rows);
    std::vector<CardQuadStraightRuns::StraightRun> pooled;
    for (const auto& contour : contours) {
        const auto bounds = cv::boundingRect(contour);
        if (std::max(bounds.width, bounds.height) < shortest || bounds.x < box.x || bounds.y < box.y ||
            bounds.x + bounds.width > box.x + box.width || bounds.y + bounds.height > box.y + box.height) {
            continue;
        }
        for (const auto& run : CardQuadStraightRuns::straightRuns(contour, shortest)) {
            pooled.push_back(run);
        }
    }
    return quadDetectorFromRuns(CardQuadStraightRuns::longestApart(std::move(pooled), quadDetectorMostPooledRuns), map,
                                limits, toWorking);
}

using QuadDetectorOutline = std::optional<std::array<cv::Point2d, 4>>;

// A contour's four-cornered outline with its sides fitted, if it has one: the same whatever a search asks of it.
QuadDetectorOutline quadDetectorOutline(const std::vector<cv::Point>& contour)
{
    const auto polygon = quadDetectorPolygon(contour);
    return polygon ? QuadDetectorOutline(quadDetectorOrdered(quadDetectorFitted(*polygon, contour))) : std::nullopt;
}

bool quadDetectorLongEnough(const std::vector<cv::Point>& contour, double smallestSide)
{
    const auto bounds = cv::boundingRect(contour);
    return std::max(bounds.width, bounds.height) >= smallestSide;
}

// The outline of each contour an outline of `minimumSize` may come from, none for the others: fitting the sides is
// the costliest part of a search, and a photo searched again fits the same contours again.
std::vector<QuadDetectorOutline> quadDetectorOutlines(const std::vector<std::vector<cv::Point>>& contours,
                                                      cv::Size size, double minimumSize)
{
    const double smallestSide = minimumSize * std::min(size.width, size.height);
    std::vector<QuadDetectorOutline> outlines;
    outlines.reserve(contours.size());
    for (const auto& contour : contours) {
        outlines.push_back(quadDetectorLongEnough(contour, smallestSide) ? quadDetectorOutline(contour) : std::nullopt);
    }
    return outlines;
}

// The contours of an edge map with their outlines, fitted for searches of `outlinesMinimumSize`.
struct QuadDetectorContours {
    std::vector<std::vector<cv::Point>> contours;
    std::vector<QuadDetectorOutline> outlines;
    double outlinesMinimumSize = 0;
};

// The outlines in the joined edge map, corners in pixels of a copy `toWorking` times larger; that copy is `fromPhoto`
// times the photo's size.
std::vector<QuadDetectorCandidate> quadDetectorCandidates(const QuadDetectorEdgeMap& map,
                                                          const QuadDetectorContours& found,
                                                          const CardQuadDetectionLimits& limits, double toWorking,
                                                          double fromPhoto)
{
    const auto& contours = found.contours;
    const cv::Mat& joined = map.joined;
    if (limits.straightRunsWithin) {
        const auto box = quadDetectorGrownBox(*limits.straightRunsWithin, fromPhoto / toWorking);
        return quadDetectorFromRunsWithin(contours, box, map, limits, toWorking);
    }

    const cv::Size size = joined.size();
    const double smallestSide = limits.minimumSize * std::min(size.width, size.height);
    std::vector<QuadDetectorCandidate> candidates;
    const bool fitted = found.outlines.size() == contours.size() && found.outlinesMinimumSize == limits.minimumSize;
    for (std::size_t index = 0; index < contours.size(); ++index) {
        const auto& contour = contours[index];
        const auto bounds = cv::boundingRect(contour);
        if (std::max(bounds.width, bounds.height) < smallestSide) {
            continue;
        }
        const auto outline = fitted ? found.outlines[index] : quadDetectorOutline(contour);
        auto accepted = outline ? quadDetectorAccepted(*outline, map, limits, toWorking) : std::nullopt;
        if (accepted) {
            candidates.push_back(*accepted);
            continue;
        }
        if (!limits.followStraightRuns ||
            (limits.straightRunsAround &&
             !quadDetectorHolds(bounds, quadDetectorHeldBox(*limits.straightRunsAround, fromPhoto / toWorking)))) {
            continue;
        }
        for (const auto& fromRuns : quadDetectorFromRuns(
                 CardQuadStraightRuns::straightRuns(contour, quadDetectorShortestRunShare * smallestSide), map, limits,
                 toWorking)) {
            candidates.push_back(fromRuns);
        }
    }
    return candidates;
}

// Every search of a picture asks for outlines of the default size.
QuadDetectorContours quadDetectorContours(const cv::Mat& joined)
{
    QuadDetectorContours found;
    cv::findContours(joined, found.contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
    found.outlinesMinimumSize = CardQuadDetectionLimits{}.minimumSize;
    found.outlines = quadDetectorOutlines(found.contours, joined.size(), found.outlinesMinimumSize);
    return found;
}

} // namespace

struct PreparedEdges {
    // The working copy and its pixels per source pixel.
    cv::Mat colour;
    double scale = 1;
    cv::Mat joined;
    QuadDetectorContours contours;
    // The coarse copy's, when the picture is large enough for one; `coarseToWorking` maps its pixels onto the
    // working copy's.
    cv::Mat coarseColour;
    cv::Mat coarseJoined;
    QuadDetectorContours coarseContours;
    double coarseToWorking = 1;
};

namespace {

std::shared_ptr<const PreparedEdges> quadDetectorPrepared(const cv::Mat& colour)
{
    auto prepared = std::make_shared<PreparedEdges>();
    if (colour.empty()) {
        return prepared;
    }
    const auto working = quadDetectorWorkingImage(colour);
    prepared->colour = working.colour;
    prepared->scale = working.scale;
    const cv::Size size = working.colour.size();
    prepared->joined = quadDetectorJoinedEdges(working.colour).joined;
    prepared->contours = quadDetectorContours(prepared->joined);
    const cv::Size coarseSize(size.width / quadDetectorCoarseFactor, size.height / quadDetectorCoarseFactor);
    if (std::min(coarseSize.width, coarseSize.height) >= 64) {
        AreaShrink::resize(working.colour, prepared->coarseColour, coarseSize);
        prepared->coarseToWorking = static_cast<double>(size.width) / coarseSize.width;
        prepared->coarseJoined = quadDetectorJoinedEdges(prepared->coarseColour).joined;
        prepared->coarseContours = quadDetectorContours(prepared->coarseJoined);
    }
    return prepared;
}

std::vector<DetectedCardQuad> quadDetectorRun(const PreparedEdges& prepared, const CardQuadDetectionLimits& limits)
{
    if (prepared.colour.empty() || limits.maximumResults < 1) {
        return {};
    }
    const cv::Size size = prepared.colour.size();
    const QuadDetectorEdgeMap map{prepared.joined, prepared.colour};
    auto candidates = quadDetectorCandidates(map, prepared.contours, limits, 1, prepared.scale);
    if (!prepared.coarseJoined.empty()) {
        const double toWorking = prepared.coarseToWorking;
        const std::size_t fine = candidates.size();
        // A coarse outline within a few coarse pixels of one the working image found is that one.
        const double seenReach = 3 * toWorking;
        const QuadDetectorEdgeMap coarseMap{prepared.coarseJoined, prepared.coarseColour};
        for (auto found :
             quadDetectorCandidates(coarseMap, prepared.coarseContours, limits, toWorking, prepared.scale)) {
            const bool seen =
                std::any_of(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(fine),
                            [&](const auto& other) { return quadDetectorSameOutline(found, other, seenReach); });
            if (!seen) {
                found.corners =
                    CardQuadSideMoves::refined(found.corners, map.joined, static_cast<int>(std::ceil(toWorking)) + 1);
                candidates.push_back(found);
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        if (a.continued != b.continued) {
            return b.continued;
        }
        return a.confidence != b.confidence ? a.confidence > b.confidence : a.area > b.area;
    });

    const double duplicate = quadDetectorDuplicateDistance * std::min(size.width, size.height);
    std::vector<QuadDetectorCandidate> kept;
    for (const auto& candidate : candidates) {
        const auto seen = std::find_if(kept.begin(), kept.end(), [&](const auto& other) {
            return quadDetectorSameOutline(candidate, other, duplicate);
        });
        if (seen == kept.end()) {
            if (static_cast<int>(kept.size()) < limits.maximumResults) {
                kept.push_back(candidate);
            }
        } else if (seen->coarse && !candidate.coarse) {
            // The same outline seen on the working image: its corners are the finer.
            seen->corners = candidate.corners;
            seen->coarse = false;
        }
    }

    std::vector<DetectedCardQuad> quads;
    for (const auto& candidate : kept) {
        DetectedCardQuad quad;
        for (int corner = 0; corner < 4; ++corner) {
            // Contour points are pixel centres; corners are reported on the pixel grid's own lines.
            quad.corners[corner] = {(candidate.corners[corner].x + 0.5) / prepared.scale,
                                    (candidate.corners[corner].y + 0.5) / prepared.scale};
        }
        quad.confidence = std::clamp(candidate.confidence, 0.0, 1.0);
        quad.continuesAlongLines = candidate.continued;
        quads.push_back(quad);
    }
    return quads;
}

} // namespace

std::vector<DetectedCardQuad> detect(const ImageBitmap& image, const CardQuadDetectionLimits& limits)
{
    if (limits.maximumResults < 1) {
        return {};
    }
    return detect(prepare(image), limits);
}

PreparedPicture::PreparedPicture(std::shared_ptr<const PreparedEdges> edges)
    : m_edges(std::move(edges))
{
}

PreparedPicture prepare(const ImageBitmap& image)
{
    const cv::Mat colour = bitmapPixelMatrix(image);
    return PreparedPicture(quadDetectorPrepared(colour));
}

std::vector<DetectedCardQuad> detect(const PreparedPicture& picture, const CardQuadDetectionLimits& limits)
{
    return picture.edges() ? quadDetectorRun(*picture.edges(), limits) : std::vector<DetectedCardQuad>{};
}

std::vector<DetectedCardQuad> detectInRGB(std::span<const std::uint8_t> rgb, int width, int height, int bytesPerRow,
                                          const CardQuadDetectionLimits& limits)
{
    if (limits.maximumResults < 1 || width < 1 || height < 1 || bytesPerRow < width * 3 ||
        rgb.size() < static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(height - 1) +
                         static_cast<std::size_t>(width) * 3) {
        return {};
    }
    const cv::Mat colour(height, width, CV_8UC3, const_cast<std::uint8_t*>(rgb.data()),
                         static_cast<std::size_t>(bytesPerRow));
    return quadDetectorRun(*quadDetectorPrepared(colour), limits);
}

} // namespace tessavane::CardQuadDetector

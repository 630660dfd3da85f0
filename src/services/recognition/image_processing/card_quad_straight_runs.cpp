/*
 * Cuts a closed contour into polygon sides, keeps the long ones as runs, and drops any that repeat
 * the line of a longer one. A kept run then becomes a line, either through its two ends or
 * refitted to the contour points beside it. Runs point at the caller's contour instead of copying
 * it, so that vector must stay alive and in place until the last refit.
 */
#include "services/recognition/image_processing/card_quad_straight_runs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

namespace tessavane::CardQuadStraightRuns {
namespace {

// The polygon tolerance (pixels) the runs are cut with, and how many of the longest a contour offers.
constexpr double straightRunsTolerance = 2.5;
constexpr std::size_t straightRunsMost = 12;
// Runs this close in direction (degrees) and place (pixels) follow one edge.
constexpr double straightRunsSameLineDegrees = 3;
constexpr double straightRunsSameLineDistance = 4;

double straightRunsAngle(const StraightRun& run)
{
    const double angle = std::atan2(run.to.y - run.from.y, run.to.x - run.from.x);
    // Adding half a turn gives runs traced in opposite directions the same angle: -170° becomes
    // 10°.
    return angle < 0 ? angle + std::numbers::pi : angle;
}

} // namespace

double degreesApart(const StraightRun& a, const StraightRun& b)
{
    const double apart = std::abs(straightRunsAngle(a) - straightRunsAngle(b));
    // Directions wrap at 180°, so runs at 1° and 179° are 2° apart, not 178°.
    return std::min(apart, std::numbers::pi - apart) * 180 / std::numbers::pi;
}

double distanceFromLine(const cv::Point2d& point, const StraightRun& run)
{
    const cv::Point2d direction = (run.to - run.from) * (1.0 / std::max(run.length, 1e-9));
    const cv::Point2d offset = point - run.from;
    // The cross product with a unit direction measures to the endless line, not to the stretch
    // between the run's ends.
    return std::abs(offset.x * direction.y - offset.y * direction.x);
}

cv::Vec4f lineOf(const StraightRun& run)
{
    return {static_cast<float>(run.to.x - run.from.x), static_cast<float>(run.to.y - run.from.y),
            static_cast<float>(run.from.x), static_cast<float>(run.from.y)};
}

std::vector<StraightRun> straightRuns(const std::vector<cv::Point>& contour, double shortest)
{
    std::vector<cv::Point> polygon;
    cv::approxPolyDP(contour, polygon, straightRunsTolerance, true);
    std::vector<StraightRun> runs;
    for (std::size_t index = 0; index < polygon.size(); ++index) {
        const cv::Point2d from(polygon[index]);
        const cv::Point2d to(polygon[(index + 1) % polygon.size()]);
        if (const double length = std::hypot(from.x - to.x, from.y - to.y); length >= shortest) {
            runs.push_back({from, to, length, &contour});
        }
    }
    return longestApart(std::move(runs), straightRunsMost);
}

std::vector<StraightRun> longestApart(std::vector<StraightRun> runs, std::size_t most)
{
    // Longest first, so a run is only ever dropped in favour of one at least as long; equal
    // lengths keep their given order.
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.length > b.length; });
    std::vector<StraightRun> kept;
    for (const auto& run : runs) {
        const cv::Point2d middle = (run.from + run.to) * 0.5;
        // Two separate stretches of one straight edge count as one line too, however wide the gap
        // between them.
        const bool alongKept = std::any_of(kept.begin(), kept.end(), [&](const auto& other) {
            return degreesApart(run, other) <= straightRunsSameLineDegrees &&
                   distanceFromLine(middle, other) <= straightRunsSameLineDistance;
        });
        if (!alongKept && kept.size() < most) {
            kept.push_back(run);
        }
    }
    return kept;
}

cv::Vec4f fittedLine(const StraightRun& run)
{
    const auto& contour = *run.contour;
    const cv::Point2d direction = (run.to - run.from) * (1.0 / std::max(run.length, 1e-9));
    // A 200-pixel run accepts points up to 4 pixels off its line, a 60-pixel run the minimum of 2.
    const double tolerance = std::max(2.0, run.length * 0.02);
    std::vector<cv::Point2f> near;
    for (const auto& point : contour) {
        const cv::Point2d offset = cv::Point2d(point) - run.from;
        const double along = offset.dot(direction);
        const double across = std::abs(offset.x * direction.y - offset.y * direction.x);
        if (along > run.length * 0.12 && along < run.length * 0.88 && across <= tolerance) {
            near.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
        }
    }
    if (near.size() < 8) {
        return lineOf(run);
    }
    cv::Vec4f line;
    // The result has the same layout as `lineOf`, and the Huber distance lessens the pull of stray
    // points.
    cv::fitLine(near, line, cv::DIST_HUBER, 0, 0.01, 0.01);
    return line;
}

} // namespace tessavane::CardQuadStraightRuns

#pragma once

#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

// The straight runs of a contour, in the detector's own pixels: where a card's outline and clutter close into one
// contour, the card's sides are still among its long straight runs.
namespace tessavane::CardQuadStraightRuns {

struct StraightRun {
    cv::Point2d from;
    cv::Point2d to;
    double length = 0;
    // The contour it runs along, which its line is fitted to.
    const std::vector<cv::Point>* contour = nullptr;
};

// Degrees between the two runs' directions, 0...90.
double degreesApart(const StraightRun& a, const StraightRun& b);

// How far `point` lies from the run's line.
double distanceFromLine(const cv::Point2d& point, const StraightRun& run);

// The run's own line: direction, then a point on it.
cv::Vec4f lineOf(const StraightRun& run);

// The contour's straight runs at least `shortest` long, as `longestApart` keeps at most 12 of them.
std::vector<StraightRun> straightRuns(const std::vector<cv::Point>& contour, double shortest);

// The runs longest first, at most `most`; of two runs along one line (either side of one thickened edge, or one edge
// in two contours) only the longer is kept.
std::vector<StraightRun> longestApart(std::vector<StraightRun> runs, std::size_t most);

// The run's line refitted to the contour points along its middle; the run's own line when too few points lie along
// it.
cv::Vec4f fittedLine(const StraightRun& run);

} // namespace tessavane::CardQuadStraightRuns

#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <optional>

// Moves of a detected outline's sides onto the edges around them, in the detector's own pixels: corners clockwise on
// screen from the top-left, the edge map and the colours of the same copy of the photo.
namespace tessavane::CardQuadSideMoves {

// Where two lines (direction, then a point on it) cross; none when they run parallel.
std::optional<cv::Point2d> crossing(const cv::Vec4f& first, const cv::Vec4f& second);

// The share of the side from `from` to `to`, moved by `offset` along `normal`, that lies on edge pixels; its ends
// are left out, where corners round off.
double sideSupport(const cv::Point2d& from, const cv::Point2d& to, const cv::Point2d& normal, double offset,
                   const cv::Mat& edges);

// The normal of side `side` (from corner `side` to the next) pointing out of the outline.
cv::Point2d outwardNormal(const std::array<cv::Point2d, 4>& corners, int side);

// A card's printed frame runs parallel to its edge a little inside it, and its outline is often the one whose
// contour closes: each side moves out across the edge lines parallel to it within a few percent of the card, as long
// as what it crosses is the card's own border. A strip that goes on past the outline's corners in one colour is the
// surface (the gap between binder pockets, a mat, a sleeve's margin): the side stops before it.
std::array<cv::Point2d, 4> pushedOut(const std::array<cv::Point2d, 4>& corners, const cv::Mat& edges,
                                     const cv::Mat& colour);

// An outline from a coarser copy, each side moved within `reach` to the parallel line the edges back best, where
// one backs it at all.
std::array<cv::Point2d, 4> refined(const std::array<cv::Point2d, 4>& corners, const cv::Mat& edges, int reach);

} // namespace tessavane::CardQuadSideMoves

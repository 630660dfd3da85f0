#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <optional>

namespace tessavane {

// The band between a card-like outline and a larger one round it, side by side: how wide it is and what colour,
// beside what lies just outside the larger one. A card's printed border is a narrow band unlike the surface; the
// surface seen round a card through a sleeve, or inside a mat's printed zone, looks like what lies outside.
namespace CardOutlineRing {

struct Side {
    // Pixels between the two outlines' sides, at their middles.
    double width = 0;
    // Mean colour of the band, and just outside the larger outline.
    cv::Vec3d colour;
    cv::Vec3d outside;
    // Whether the band had pixels in the picture to read.
    bool read = false;
};

// On 8-bit pixels of three or four channels (the first three read as colour); corners clockwise on screen from the
// top-left, in pixels of `colour`; sides top, right, bottom, left. Sides narrower than a few pixels are not read.
std::array<Side, 4> sides(const cv::Mat& colour, const std::array<cv::Point2d, 4>& inner,
                          const std::array<cv::Point2d, 4>& outer);

// The first three channels of the pixel nearest `point` in 8-bit `colour`; none outside the picture.
std::optional<cv::Vec3d> colourAt(const cv::Mat& colour, const cv::Point2d& point);

// Colours this close (Euclidean, 0-255 levels) count as one.
inline constexpr double sameColourReach = 40;

} // namespace CardOutlineRing

} // namespace tessavane

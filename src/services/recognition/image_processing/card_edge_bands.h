#pragma once

#include <array>
#include <opencv2/core.hpp>

namespace tessavane {

// The bands along a card picture's four sides, where its border shows, and how much of a band is one colour.
namespace CardEdgeBands {

// The strips between `from` and `to` (shares of the picture's shorter side) in from the top, right, bottom and left
// sides; each leaves its ends to the neighbouring sides.
std::array<cv::Rect, 4> sideStrips(cv::Size size, double from, double to);

// The share of the 8-bit three-channel pixels lying within `reach` levels (Euclidean) of the colour.
double shareNear(const cv::Mat& pixels, const cv::Vec3d& colour, double reach);

} // namespace CardEdgeBands

} // namespace tessavane

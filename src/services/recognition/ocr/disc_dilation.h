#pragma once

#include <opencv2/core.hpp>

// The largest value within a disc around each pixel of a float picture.
namespace tessavane::DiscDilation {

// What cv::dilate(picture, result, cv::getStructuringElement(cv::MORPH_ELLIPSE, {diameter, diameter})) gives for a
// one-channel float picture, to the bit: the disc's rows are runs, and the largest value of each run is read from a
// table of the largest values of each row over every power-of-two length, so a wide disc costs two reads per disc row
// instead of one per disc pixel.
cv::Mat dilated(const cv::Mat& picture, int diameter);

} // namespace tessavane::DiscDilation

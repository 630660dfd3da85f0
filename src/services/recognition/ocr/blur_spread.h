#pragma once

#include <opencv2/core.hpp>

// How far a picture's blur spreads its edges.
namespace tessavane::BlurSpread {

// The deviation, in pixels, of the Gaussian blur that would give the steepest edges of the 8-bit grey picture `grey`
// their slope; 0 for a flat picture.
double sigma(const cv::Mat& grey);

} // namespace tessavane::BlurSpread

#pragma once

#include <opencv2/core.hpp>

// Undoing a known blur as far as a picture's noise allows.
namespace tessavane::WienerDeconvolution {

// The 0...1 float grey picture `grey` with the blur of `kernel` undone by a Wiener filter that takes the picture's
// noise for `noiseToSignal` of its power; clamped to 0...1. `kernel` is a small float picture of odd sides summing to
// one, its centre where each point of the sharp picture lands. The picture itself for an empty kernel or picture.
cv::Mat undone(const cv::Mat& grey, const cv::Mat& kernel, double noiseToSignal);

} // namespace tessavane::WienerDeconvolution

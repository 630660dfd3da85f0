#pragma once

#include <opencv2/core.hpp>
#include <optional>

// Undoing a lens's defocus, which spreads each point over a disc.
namespace tessavane::DefocusDeconvolution {

// The 0...1 float grey picture `grey` with a disc blur of `radius` pixels undone by a Wiener filter that takes the
// picture's noise for `noiseToSignal` of its power; clamped to 0...1. The picture itself for a radius under one pixel.
cv::Mat undone(const cv::Mat& grey, double radius, double noiseToSignal);

// The radius in pixels, between `smallest` and `largest`, of the disc a lens's defocus spread the 0...1 float grey
// picture `grey` over: a disc's response is first zero at 0.61 cycles over its radius, in every direction, so the
// picture's spectrum, averaged over square tiles and round each frequency, dips there both across and along its
// lines. None where no such dip stands out (a sharp picture, a Gaussian blur, a picture smaller than a tile).
std::optional<double> discRadius(const cv::Mat& grey, double smallest, double largest);

} // namespace tessavane::DefocusDeconvolution

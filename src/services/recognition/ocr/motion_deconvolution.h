#pragma once

#include "services/images/codec/image_bitmap.h"

#include <opencv2/core.hpp>
#include <optional>

// Undoing the streak a camera moving during the shot leaves: each point drawn out along a straight line.
namespace tessavane::MotionDeconvolution {

struct MotionStreak {
    // In pixels.
    double length = 0;
    // From the picture's x axis towards its y axis (down), in radians, 0...pi.
    double angle = 0;
};

// The streak, between `shortest` and `longest` pixels, the camera's motion drew the 0...1 float grey picture `grey`
// out along. A streak softens the picture's slope along its direction alone, and draws each edge twice, where it began
// and a streak's length on: the slope along that direction is much weaker than across it, and echoes, falling off
// again, that far away, where the slope across it does not. None for a picture blurred alike every way (sharp, a
// lens's defocus, a Gaussian blur), or where no such echo stands out.
std::optional<MotionStreak> streak(const cv::Mat& grey, double shortest, double longest);

// `grey` with `streak` undone by a Wiener filter that takes the picture's noise for `noiseToSignal` of its power.
cv::Mat undone(const cv::Mat& grey, const MotionStreak& streak, double noiseToSignal);

// The card with the streak of a camera's motion, between `shortest` and `longest` pixels, undone in its brightness;
// null when the card shows none or cannot be rendered.
SharedImageBitmap steadied(const ImageBitmap& card, double shortest, double longest);

} // namespace tessavane::MotionDeconvolution

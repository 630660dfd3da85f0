#pragma once

#include "services/recognition/image_processing/scored_card_quad.h"

#include <array>
#include <opencv2/core.hpp>

// What one outline's inside says about it being a card, measured on small upright probes of it; corners in photo
// pixels, clockwise from the top-left, on the photo's RGBA pixels.
namespace tessavane::CardOutlineMeasures {

inline constexpr double cardAspect = 63.0 / 88.0;
// The alignment of printed lines below which an upright outline starts counting as printed down its length.
inline constexpr double uprightTextLinesFrom = 0.35;

double distance(const FramePoint& a, const FramePoint& b);

// The outline's inside (scaled about its centre by `grow`: above 1 reaches outside it) mapped onto a portrait probe
// of R, G, B pixels.
cv::Mat probe(const cv::Mat& rgba, const std::array<FramePoint, 4>& corners, double grow);

// 0...1: one colour along each side of the probe's border, unlike the grown probe's ring just outside it.
double border(const cv::Mat& inside, const cv::Mat& grown, double grow);

// 0...1: the fine detail text and artwork leave; a filled rectangle of clutter is flat inside.
double detail(const cv::Mat& inside);

// 0...1: how much the fine detail inside lines up across the outline rather than down it (0.5: as much either way).
double textLines(const cv::Mat& rgba, const std::array<FramePoint, 4>& corners);

// -1...0: lines running down the outline in full, to none or lines running across it.
double textLinesShare(double textLines, bool sideways);

// 0...1: how close the outline's opposite sides, averaged, come to 63:88.
double aspect(const ScoredCardQuad& quad);

// A landscape outline's corners turned a quarter, so its first corner is a card's top-left lying sideways.
std::array<FramePoint, 4> upright(const std::array<FramePoint, 4>& corners);

bool landscape(const ScoredCardQuad& quad);

} // namespace tessavane::CardOutlineMeasures

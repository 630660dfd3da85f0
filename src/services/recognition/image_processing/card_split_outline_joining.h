#pragma once

#include "services/recognition/image_processing/card_quad_detector.h"

#include <vector>

namespace tessavane {

// A hard shadow's edge across a card splits its outline in two closed shapes, the part in the light and the part in
// the shadow, each closed along the shadow's edge. Two outlines that meet side to side along one line, their other
// sides running on along the same lines, are the parts of one: joined, they give the card's own outline. Stateless;
// safe from any thread.
namespace CardSplitOutlineJoining {

// The outlines made of two of `parts` joined across the side they share, corners top-left first, clockwise; each with
// the lower confidence of its two parts.
std::vector<DetectedCardQuad> joined(const std::vector<DetectedCardQuad>& parts);

} // namespace CardSplitOutlineJoining

} // namespace tessavane

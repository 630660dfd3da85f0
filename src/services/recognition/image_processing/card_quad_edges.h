#pragma once

#include <opencv2/core.hpp>

// The edge map the card outline detector searches, found on its working copy of a photo.
namespace tessavane::CardQuadEdges {

// Edges of each colour channel of `colour` (8-bit, three or four channels; a fourth is not read), so a card's edge
// shows where only its hue differs from the surface: 255 on an edge, 0 elsewhere. A plain photo's are found with a
// light blur and low thresholds; a textured surface's are smoothed harder with thresholds following its gradients.
cv::Mat found(const cv::Mat& colour);

} // namespace tessavane::CardQuadEdges

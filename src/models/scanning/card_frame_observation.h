#pragma once

#include "models/scanning/frame_geometry.h"

namespace tessavane {

// What one analysed camera frame shows: where the card is, how much of the frame it covers and how sharp and
// bright the frame is.
struct CardFrameObservation {
    // Box width × box height, normalized; 0 without a card.
    double coverage = 0;
    // The card's bounding box normalized to the oriented frame with the origin at the bottom-left; zero without a
    // card.
    FrameRect boundingBox;
    // Variance of the Laplacian of a small grey copy, in grey levels squared.
    double sharpness = 0;
    // Mean grey level of that copy, 0...1.
    double meanLuminance = 0;
    // The frame's pixel size as seen in its orientation.
    FrameSize sourceSize;
    // The detector's confidence in the box, 0...1; 0 without a card.
    double rectangleConfidence = 0;

    friend bool operator==(const CardFrameObservation&, const CardFrameObservation&) = default;
};

} // namespace tessavane

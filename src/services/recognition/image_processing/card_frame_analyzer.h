#pragma once

#include "models/scanning/card_frame_observation.h"
#include "models/scanning/frame_geometry.h"
#include "services/recognition/image_processing/live_camera_frame.h"

#include <optional>

namespace tessavane {

// Measures live camera frames for the scanner (where the card is, how sharp and bright the frame is) and offers the
// tests that compare observations with the marquee and with each other. Stateless; safe from any thread.
namespace CardFrameAnalyzer {

// The frame's card box (at most one), coverage, sharpness and luminance. Never fails: a frame without a card, or
// one whose bytes do not match its size, has no box.
CardFrameObservation analyze(const LiveCameraFrame& frame);

// The card is found surely enough, shaped like a card and fills the marquee (normalized to the frame, origin
// top-left; the default marquee of the frame when none is given).
bool isCompleteEnough(const CardFrameObservation& observation, std::optional<FrameRect> marquee);
// The share of the marquee covered by the card box, 0...1.
double marqueeFill(const CardFrameObservation& observation, std::optional<FrameRect> marquee);
// Two consecutive card boxes (normalized) describe a card that has not moved or turned.
bool isGeometricallyStable(const FrameRect& from, const FrameRect& to, FrameSize sourceSize);
// 0 when the rectangles only touch or are apart.
double intersectionOverUnion(const FrameRect& a, const FrameRect& b);

} // namespace CardFrameAnalyzer

} // namespace tessavane

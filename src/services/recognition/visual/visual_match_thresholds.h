#pragma once

namespace tessavane::VisualMatchThresholds {

// Similarities (inclusive) at which a visual comparison earns its reasons; chosen from the same-card and other-card
// similarity distributions of bench/benchmark_visual_calibration.cpp for the hue-gradient-grid print.

// Nearest catalog cards kept for a scan.
inline constexpr double neighbourMinimum = 0.42;
// Artwork similarity that earns `artworkMatch` and counts as near identical.
inline constexpr double artworkMatch = 0.92;
inline constexpr double footerMatch = 0.82;
inline constexpr double headerMatch = 0.82;
inline constexpr double symbolMatch = 0.82;
inline constexpr double editionEvidence = 0.78;
// Whole-card similarity from which a match is `visualStrong` rather than `visualWeak`.
inline constexpr double visualStrong = 0.85;

} // namespace tessavane::VisualMatchThresholds

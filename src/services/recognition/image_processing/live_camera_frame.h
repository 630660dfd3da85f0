#pragma once

#include "models/scanning/card_scan_frame_geometry.h"

#include <cstdint>
#include <span>

namespace tessavane {

// One camera preview frame as the capture session hands it over: 8-bit R, G, B pixels, rows `stride` bytes apart,
// not yet turned by `orientation`. The bytes belong to the caller and must outlive the analysis.
struct LiveCameraFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::span<const std::uint8_t> rgb;
    ImageOrientation orientation = ImageOrientation::up;
};

} // namespace tessavane

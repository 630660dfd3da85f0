#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

using Bytes = std::vector<std::uint8_t>;

// What happens to a clean card on its way through a poor camera; applied in field order.
struct CardImageDegradation {
    // Each side is multiplied by it and rounded; area averaging when shrinking.
    double scale = 1;
    // Gaussian blur, in pixels of the scaled image; 0 for none.
    double blurSigma = 0;
    // Additive Gaussian noise on 0–255 channel levels; 0 for none.
    double noiseSigma = 0;
    std::uint64_t noiseSeed = 1;
    // Re-encoded as JPEG at this quality (1–100); PNG otherwise.
    std::optional<int> jpegQuality;
};

// The image (PNG or JPEG bytes) degraded; throws std::invalid_argument when the bytes do not decode or the scale
// leaves no pixel.
Bytes degraded(const Bytes& image, const CardImageDegradation& degradation);

} // namespace tessavane

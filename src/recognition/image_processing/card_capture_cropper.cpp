/*
 * Judges from width and height alone whether a photo already shows just a card.
 */
#include "recognition/image_processing/card_capture_cropper.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CardCaptureCropper {

bool isAlreadyCardFramed(int width, int height)
{
    constexpr double cardAspect = 63.0 / 88.0;
    constexpr double aspectTolerance = 0.08;
    const double ratio = static_cast<double>(width) / std::max(height, 1);
    // A 630 by 880 photo gives 0.716; the reciprocal covers a card lying on its side.
    const bool cardShaped = std::abs(ratio - cardAspect) < aspectTolerance ||
                            std::abs(1 / std::max(ratio, 0.01) - cardAspect) < aspectTolerance;
    if (!cardShaped) {
        return false;
    }
    if (std::max(width, height) < 1656) {
        return true;
    }
    // Multiplying as double keeps large dimensions from overflowing int.
    return static_cast<double>(width) * height < 2'400'000;
}

} // namespace tessavane::CardCaptureCropper

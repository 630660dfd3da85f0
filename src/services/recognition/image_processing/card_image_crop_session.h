#pragma once

#include "models/scanning/frame_geometry.h"
#include "models/scanning/scan_marquee.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessavane {

// The manual crop editor's state: a crop rectangle in pixels of the upright photo (origin top-left) that is reset to
// a card-shaped frame, dragged by its handles, scaled about its centre and exported as a JPEG.
struct CardImageCropSession {
    // No crop side goes below this unless the photo itself is smaller.
    static constexpr double minimumSide = 48;

    FrameSize imageSize;
    FrameRect cropRect;
    // Every operation keeps the crop at the card's 63:88.
    bool lockCardAspect = true;

    // The default card frame of the photo, or the photo inset by 4 % when that frame is under 8 px.
    void resetToCardFrame();
    // Moves the handle's edges by the delta in pixels, keeping the crop inside the photo.
    void resize(ScanMarqueeHandle handle, FramePoint pixelDelta);
    // Scales the crop about its centre by the factor, taken within 0.4...3.
    void scaleAboutCenter(double factor);

    // The photo (encoded bytes) cropped upright and encoded for storage as JPEG; none when it does not decode, the
    // crop keeps less than 8 px a side, or encoding fails.
    std::optional<std::vector<std::uint8_t>> exportedJPEG(std::span<const std::uint8_t> imageData) const;

    friend bool operator==(const CardImageCropSession&, const CardImageCropSession&) = default;
};

} // namespace tessavane

/*
 * Rescales a box from crop fractions to card fractions, flipping the crop's vertical origin on the
 * way.
 */
#include "services/recognition/ocr/footer_pass_coordinates.h"

namespace tessavane::FooterPassCoordinates {

OCRObservation onCard(const OCRObservation& observation, const NormalizedRect& crop)
{
    // With crop.y 0.9 and crop.height 0.08, maxY is 0.98, so a box at y 0.5 lands at 0.02 + 0.04 =
    // 0.06.
    return {.text = observation.text,
            .confidence = observation.confidence,
            .x = crop.x + observation.x * crop.width,
            .y = (1 - crop.maxY()) + observation.y * crop.height,
            .width = observation.width * crop.width,
            .height = observation.height * crop.height,
            .sourceRegion = CardOCRRegionKind::collector};
}

} // namespace tessavane::FooterPassCoordinates

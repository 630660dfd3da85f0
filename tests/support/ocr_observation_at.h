#pragma once

#include "models/recognition/ocr_observation.h"

#include <string>
#include <utility>

namespace tessavane {

// An observation whose box of the given size is centred at (centerX, topDownCenterY) in top-down card fractions,
// the way the parsers read positions; the box itself is stored with its origin at the lower left.
inline OCRObservation observationCentredAt(std::string text, double centerX, double topDownCenterY, double width,
                                           double height, double confidence)
{
    return {.text = std::move(text),
            .confidence = confidence,
            .x = centerX - width / 2,
            .y = 1 - topDownCenterY - height / 2,
            .width = width,
            .height = height};
}

// An observation whose box starts at (left, top) measured from the card's top-left corner.
inline OCRObservation observationFromTopLeft(std::string text, double left, double top, double width, double height,
                                             double confidence)
{
    return {.text = std::move(text),
            .confidence = confidence,
            .x = left,
            .y = 1 - top - height,
            .width = width,
            .height = height};
}

} // namespace tessavane

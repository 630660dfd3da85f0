#pragma once

#include "models/condition/card_condition_evidence.h"

namespace tessavane {

class ConditionImageBuffer;

// Judges a photo as a photo before the card is judged: sharpness, light, glare, framing and resolution become
// warnings and a confidence band. It never stops an analysis.
namespace ConditionQualityGate {

// `coverage` is the share of the photo the caller found the card to fill; `didDetectQuad` whether the card's
// outline was found.
ConditionImageQuality evaluate(const ConditionImageBuffer& buffer, double coverage, bool didDetectQuad);

// The mean second difference of luminance over a sparse grid of about 24 × 24 points, times 80; larger is sharper,
// 0 for a buffer too small for the grid.
double sharpness(const ConditionImageBuffer& buffer);

} // namespace ConditionQualityGate

} // namespace tessavane

#pragma once

#include "models/recognition/ocr_observation.h"

namespace tessavane::FooterPassCoordinates {

// An observation a footer pass read in fractions of its crop, moved onto the whole card. The crop is top-left based
// and the box lower-left based, so the crop's lower edge sits at 1 − crop.maxY from the card's bottom. Text and
// confidence are kept; the region becomes `collector`, the pass every footer crop counts as.
OCRObservation onCard(const OCRObservation& observation, const NormalizedRect& crop);

} // namespace tessavane::FooterPassCoordinates

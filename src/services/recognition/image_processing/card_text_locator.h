#pragma once

#include "models/recognition/ocr_observation.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/image_processing/scored_card_quad.h"

#include <optional>
#include <vector>

namespace tessavane {

class TextRecognizer;

// Locates a card from its printed text when no outline of it is credible (its border lost in a surface of its own
// colour, or cut off by the frame): the name line at the card's top and the footer line with its collector number
// at its bottom, read on the whole frame, give the card's height and place, and its 63:88 shape the rest. The
// recogniser reads upright lines, so the card is taken as lying upright. Stateless; safe from any thread.
namespace CardTextLocator {

// One pass of `recognizer` over the whole frame; none when it fails or finds no credible card.
std::optional<ScoredCardQuad> locate(const ImageBitmap& frame, TextRecognizer& recognizer);

// The card the lines of a frame imply (boxes in fractions of the frame, origin bottom-left): the tallest line with
// a word above the lowest line that reads like a footer, the card's height between them. None when there is no such
// pair, or the card they imply is too small or lies mostly outside the frame.
std::optional<ScoredCardQuad> fromLines(const std::vector<OCRObservation>& lines, FrameSize frame);

} // namespace CardTextLocator

} // namespace tessavane

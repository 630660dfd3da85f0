#pragma once

#include "services/images/codec/image_bitmap.h"
#include "services/recognition/image_processing/scored_card_quad.h"

#include <optional>

namespace tessavane {

// Decisions about photos that may already be cropped to a card.
namespace CardCaptureCropper {

// The photo has a card's 63:88 shape (either way up, within 0.03, so a 3:4 camera still has not) and is small
// enough to be a crop rather than a camera frame: under 1656 px on its longer side, or under 2.4 million pixels.
bool hasCardCropShape(int width, int height);

// The picture's own edges look like a printed card's: a band of one colour runs along all four sides, and what lies
// just inside it is something else (the card's panel and artwork, not more of a table). Judged at full resolution.
bool hasCardBorderBand(const ImageBitmap& image);

// A crop of a card: card-shaped, bordered like a card, and no outline found in it that is a card of its own (an
// outline covering nearly all of it is the card's inner frame, one lying across it in one half its artwork window).
bool isAlreadyCardFramed(const ImageBitmap& image, const std::optional<ScoredCardQuad>& usableOutline);

} // namespace CardCaptureCropper

} // namespace tessavane

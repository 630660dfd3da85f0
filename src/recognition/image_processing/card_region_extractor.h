#pragma once

#include "domain/models/recognition/card_ocr_region.h"
#include "domain/services/images/codec/image_bitmap.h"

namespace tessavane {

// Cuts parts out of a card image.
namespace CardRegionExtractor {

// The smallest crops worth reading or classifying.
inline constexpr int minimumCropSide = 8;

// The part of `image` under `rect` (fractions of the image, origin top-left), rounded outwards to whole pixels and
// kept inside the image. Null when what remains is narrower or lower than `minimumCropSide` pixels, or `rect` is
// not finite.
SharedImageBitmap crop(const ImageBitmap& image, const NormalizedRect& rect);

} // namespace CardRegionExtractor

} // namespace tessavane

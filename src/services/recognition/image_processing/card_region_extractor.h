#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/card_region_set.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/image_processing/card_layout_profile.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tessavane {

// Cuts parts out of a card image.
namespace CardRegionExtractor {

// The smallest crops worth reading or classifying.
inline constexpr int minimumCropSide = 8;

// The part of `image` under `rect` (fractions of the image, origin top-left), rounded outwards to whole pixels and
// kept inside the image. Null when what remains is narrower or lower than `minimumCropSide` pixels, or `rect` is
// not finite.
SharedImageBitmap crop(const ImageBitmap& image, const NormalizedRect& rect);

// The rectangle sets: layouts of one set cut a card alike, so their region prints compare.
enum class CardRegionRectangles { trainerAndEnergy, classic, standard };
CardRegionRectangles rectanglesOf(CardLayoutProfile profile);

// Where the six regions lie on a card of a layout (fractions of the card, origin top-left). Trainer and energy
// cards share one set, the first sets have their own, every other layout shares the third; trainer and energy
// cards have no edition region.
struct CardLayoutRegions {
    NormalizedRect header;
    NormalizedRect artwork;
    NormalizedRect body;
    NormalizedRect footer;
    NormalizedRect symbol;
    std::optional<NormalizedRect> edition;
};
CardLayoutRegions regions(CardLayoutProfile profile);

// The six regions of an upright, normalized card image, each a JPEG at quality 0.86; a region that cannot be cut
// or encoded is absent, and every region is absent when the bytes do not decode. Never throws.
CardRegionSet extract(std::span<const std::uint8_t> imageData, CardLayoutProfile profile);

// The regions whose prints are compared (header, artwork, footer and set symbol) of an upright, normalized card,
// encoded as `extract` encodes them; body and edition are left out, as nothing compares them. Never throws.
CardRegionSet comparedRegions(const ImageBitmap& image, CardLayoutProfile profile);

} // namespace CardRegionExtractor

} // namespace tessavane

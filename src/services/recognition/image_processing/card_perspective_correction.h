#pragma once

#include "services/images/codec/image_bitmap.h"
#include "services/recognition/image_processing/scored_card_quad.h"

namespace tessavane {

// Straightening of a card outline into an upright image.
namespace CardPerspectiveCorrection {

// The quad's area of `image` mapped onto an opaque `width` × `height` image (its corners onto the image's
// corners; the aspect is not kept). A quad much larger than the target is first reduced by area averaging, so the
// result is not aliased. Null when a side is below 1 or the mapping cannot be made.
SharedImageBitmap corrected(const ImageBitmap& image, const ScoredCardQuad& quad, int width, int height);

// The image scaled to exactly `width` × `height`.
SharedImageBitmap scaled(const ImageBitmap& image, int width, int height);

} // namespace CardPerspectiveCorrection

} // namespace tessavane

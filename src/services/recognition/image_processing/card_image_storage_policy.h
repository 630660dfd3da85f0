#pragma once

#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// How captured photos are kept small on disk.
namespace CardImageStoragePolicy {

using Bytes = std::vector<std::uint8_t>;

// Data whose header declares a longer side of at most `maxPixel` comes back unchanged. Larger images are decoded
// upright and redrawn with the longer side at `maxPixel`, then encoded as JPEG at `quality` (0...1); an image
// whose size could not be read ahead is re-encoded and kept only when that is smaller. Anything that cannot be
// decoded or encoded comes back unchanged. Never throws.
Bytes optimizeCapturedJPEG(const Bytes& data, int maxPixel, double quality);

// What `optimizeCapturedJPEG` keeps of an already decoded upright photo: the JPEG at `quality` of the bitmap
// redrawn to `maxPixel` on its longer side when it is longer. Saves the round trip through an intermediate JPEG.
// None when redrawing or encoding fails.
std::optional<Bytes> storedCaptureJPEG(const ImageBitmap& upright, int maxPixel, double quality);

} // namespace CardImageStoragePolicy

} // namespace tessavane

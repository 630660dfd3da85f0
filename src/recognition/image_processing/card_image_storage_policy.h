#pragma once

#include <cstdint>
#include <vector>

namespace tessavane {

// How captured photos are kept small on disk.
namespace CardImageStoragePolicy {

using Bytes = std::vector<std::uint8_t>;

// Data whose longer side is readable and at most `maxPixel` comes back unchanged. Larger images are decoded
// upright and redrawn with the longer side at `maxPixel`, then encoded as JPEG at `quality` (0...1); an image
// whose size could not be read ahead is re-encoded and kept only when that is smaller. Anything that cannot be
// decoded or encoded comes back unchanged. Never throws.
Bytes optimizeCapturedJPEG(const Bytes& data, int maxPixel, double quality);

} // namespace CardImageStoragePolicy

} // namespace tessavane

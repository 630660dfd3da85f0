#pragma once

#include "services/images/codec/image_bitmap.h"
#include "services/images/file_thumbnail_decode_coalescer.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tessavane {

// The two decodes of the artwork loader. Both block while they decode, so callers run them on a worker thread, never
// on the UI thread; neither throws, and a null bitmap is the only failure.
namespace CatalogArtworkDecoding {

// Encoded bytes as a bitmap upright, its long side at most `maxPixel`. Bytes are never coalesced.
SharedImageBitmap decodeData(std::span<const std::uint8_t> bytes, double maxPixel);
// A file as a bitmap like `decodeData`; overlapping calls with the same key share one decode.
SharedImageBitmap decodeFile(const std::filesystem::path& file, double maxPixel);
// The file's path, "#" and `maxPixel` rounded half away from zero: 1199.6 and 1200.4 both end in "#1200".
std::string fileDecodeKey(const std::filesystem::path& file, double maxPixel);
// The one coalescer of file decodes, made on first use and kept for the life of the process.
FileThumbnailDecodeCoalescer& fileDecodeCoalescer();

} // namespace CatalogArtworkDecoding

} // namespace tessavane

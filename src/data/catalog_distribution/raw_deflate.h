#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavane::RawDeflate {

// Inflates a raw deflate stream (no zlib or gzip wrapper). `expectedSize` only reserves output capacity. Bytes after
// the end of the stream are ignored. A stream error or a truncated stream throws
// CatalogDistributionError::corruptArchive.
std::string inflate(std::string_view compressed, std::uint64_t expectedSize);

} // namespace tessavane::RawDeflate

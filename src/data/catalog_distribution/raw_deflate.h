#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tessavane::RawDeflate {

// Receives the inflated bytes piece by piece, in order.
using Sink = std::function<void(std::string_view piece)>;

// Inflates a raw deflate stream (no zlib or gzip wrapper) into `sink`, 64 KiB at a time, and returns the number of
// bytes it produced. Nothing is held beyond one piece, and zlib is never asked for more than one byte past `limit`:
// a stream that would produce more is refused as soon as it passes the limit, so a small stream that expands without
// end costs at most `limit` bytes of work. Empty input produces nothing without touching zlib; bytes after the end
// of the stream are ignored. A stream error, a truncated stream or a passed limit throw
// CatalogDistributionError::corruptArchive; what the sink throws passes through.
std::uint64_t inflate(std::string_view compressed, std::uint64_t limit, const Sink& sink);

} // namespace tessavane::RawDeflate

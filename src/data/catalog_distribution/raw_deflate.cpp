#include "data/catalog_distribution/raw_deflate.h"

#include "domain/models/catalog_distribution/catalog_distribution_error.h"

#include <array>
#include <limits>
#include <zlib.h>

namespace tessavane::RawDeflate {

namespace {

constexpr std::size_t outputStep = 64 * 1024;

// Ends the stream on every exit after a successful initialisation.
struct InflateStream {
    z_stream stream{};
    ~InflateStream() { inflateEnd(&stream); }
};

} // namespace

std::string inflate(std::string_view compressed, std::uint64_t expectedSize)
{
    std::string output;
    if (compressed.empty()) {
        return output;
    }
    // zlib counts its input in 32 bits; an entry's compressed size never exceeds that in a local header.
    if (compressed.size() > std::numeric_limits<uInt>::max()) {
        throw CatalogDistributionError::corruptArchive();
    }
    InflateStream holder;
    auto& stream = holder.stream;
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        // Nothing to end: the destructor's inflateEnd on a stream without state is a harmless error return.
        throw CatalogDistributionError::corruptArchive();
    }
    if (expectedSize > 0) {
        output.reserve(expectedSize);
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::array<char, outputStep> buffer;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        output.append(buffer.data(), buffer.size() - stream.avail_out);
        if (result == Z_STREAM_END) {
            return output;
        }
        if (result != Z_OK) {
            throw CatalogDistributionError::corruptArchive();
        }
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            throw CatalogDistributionError::corruptArchive();
        }
    }
}

} // namespace tessavane::RawDeflate

#include "data/catalog_distribution/raw_deflate.h"

#include "models/catalog_distribution/catalog_distribution_error.h"

#include <array>
#include <limits>
#include <string>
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

std::uint64_t inflate(std::string_view compressed, std::uint64_t limit, const Sink& sink)
{
    if (compressed.empty()) {
        return 0;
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
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::array<char, outputStep> buffer;
    std::uint64_t produced = 0;
    while (true) {
        // One byte past the limit is enough to know the stream passes it.
        const std::uint64_t remaining = limit - produced;
        const auto step = static_cast<uInt>(remaining >= buffer.size() ? buffer.size() : remaining + 1);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = step;
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        const std::size_t count = step - stream.avail_out;
        produced += count;
        if (produced > limit) {
            throw CatalogDistributionError::corruptArchive("the deflate stream inflates past " + std::to_string(limit) +
                                                           " bytes");
        }
        if (count > 0) {
            sink(std::string_view(buffer.data(), count));
        }
        if (result == Z_STREAM_END) {
            return produced;
        }
        if (result != Z_OK) {
            throw CatalogDistributionError::corruptArchive();
        }
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            throw CatalogDistributionError::corruptArchive("the deflate stream is cut short");
        }
    }
}

} // namespace tessavane::RawDeflate

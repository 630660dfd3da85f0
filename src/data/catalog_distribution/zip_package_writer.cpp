/*
 * Streams named entries through raw deflate into one archive file, one after another, and ends it
 * with an index of them. Both ways of adding content share one routine, which takes pieces from a
 * callback until an empty one, so neither path needs the entry's size beforehand. The list of
 * completed entries links the two halves: each adds its header and offset there, and finishing
 * turns that list into the central directory. Finishing must come last, because it closes the file
 * that adding needs.
 */
#include "data/catalog_distribution/zip_package_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <zlib.h>

namespace tessavane {
namespace {

// Serves as read size, compressor output size and CRC step alike, so each length in these loops
// fits zlib's uInt.
constexpr std::size_t pieceBytes = 256 * 1024;
// "version needed to extract": 2.0, the first with deflate.
constexpr std::uint16_t versionNeeded = 20;
// 1980-01-01 00:00, the earliest DOS date: packages carry no time, so equal content gives equal bytes.
constexpr std::uint16_t dosDate = 0x21;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t endOfCentralDirectorySignature = 0x06054b50;
// "version made by": Unix, so tools take the external attributes as a file mode.
constexpr std::uint16_t versionMadeByUnix = (3U << 8U) | versionNeeded;
// A regular file readable by everyone, as unpacked by tools that keep modes.
constexpr std::uint32_t regularFileAttributes = 0100644U << 16U;

// Low byte first, as ZIP wants, whatever the machine's own byte order: 0x0102 becomes the bytes 02
// 01. putU32 builds on this, so 0x04034b50 is written as 50 4B 03 04.
void putU16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& out, std::uint32_t value)
{
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

std::runtime_error failure(const std::string& what, const std::filesystem::path& path)
{
    return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// A raw deflate stream fed piece by piece.
class Deflater {
public:
    explicit Deflater(int level)
    {
        // Negative window bits leave out zlib's own header and checksum, since a ZIP entry holds
        // the bare stream and keeps its CRC-32 in the header.
        if (deflateInit2(&m_stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("deflate initialisation failed");
        }
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses the piece (the last one with `finish`) and hands each produced block to `emit`.
    template <typename Emit> void feed(std::string_view piece, bool finish, Emit&& emit)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        m_stream.avail_in = static_cast<uInt>(piece.size());
        int result = Z_OK;
        // A full output buffer may mean more is pending, so the loop goes on until deflate leaves
        // room. When finishing, it also runs until the stream's end marker is out.
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
            m_stream.avail_out = static_cast<uInt>(m_out.size());
            result = deflate(&m_stream, finish ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) {
                throw std::runtime_error("deflate failed");
            }
            // The block points into m_out, which the next round overwrites, so the receiver has to
            // use or copy it before returning.
            emit(std::string_view(m_out.data(), m_out.size() - m_stream.avail_out));
        } while (m_stream.avail_out == 0 || (finish && result != Z_STREAM_END));
    }

private:
    z_stream m_stream{};
    std::string m_out = std::string(pieceBytes, '\0');
};

// The largest 32-bit value is refused as well, because ZIP reserves 0xFFFFFFFF to say that the
// real size is in a ZIP64 field. The biggest size accepted is therefore 4294967294.
std::uint32_t checkedSize(std::uint64_t size, const std::string& name)
{
    if (size >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("entry too large for a package without ZIP64: " + name);
    }
    return static_cast<std::uint32_t>(size);
}

// The sign is tested first, as ftello's -1 would otherwise turn into a huge unsigned number.
std::uint32_t checkedOffset(off_t offset, const std::filesystem::path& target)
{
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("package too large without ZIP64: " + target.string());
    }
    return static_cast<std::uint32_t>(offset);
}

// Repeats the completed local header's values, so it can only be built once the sizes and CRC are
// known. The offset is where that local header starts, counted from the beginning of the archive.
std::string centralHeader(const ZipLocalHeader& header, std::uint32_t localOffset)
{
    std::string out;
    out.reserve(46 + header.name.size());
    putU32(out, centralHeaderSignature);
    putU16(out, versionMadeByUnix);
    putU16(out, versionNeeded);
    putU16(out, header.flags);
    putU16(out, header.method);
    putU16(out, 0);
    putU16(out, dosDate);
    putU32(out, header.crc32);
    putU32(out, header.compressedSize);
    putU32(out, header.uncompressedSize);
    putU16(out, static_cast<std::uint16_t>(header.name.size()));
    putU16(out, 0); // extra field
    putU16(out, 0); // comment
    putU16(out, 0); // disk number
    putU16(out, 0); // internal attributes
    putU32(out, regularFileAttributes);
    putU32(out, localOffset);
    out += header.name;
    return out;
}

std::string endOfCentralDirectory(std::uint16_t entries, std::uint32_t size, std::uint32_t offset)
{
    std::string out;
    putU32(out, endOfCentralDirectorySignature);
    putU16(out, 0); // this disk
    putU16(out, 0); // disk of the central directory
    // The count stands twice, for this disk and for the whole archive; with a single disk they are
    // equal.
    putU16(out, entries);
    putU16(out, entries);
    putU32(out, size);
    putU32(out, offset);
    putU16(out, 0); // comment
    return out;
}

} // namespace

// The length depends on the name alone, 44 bytes for "catalog.sqlite", so a header with its sizes
// filled in fits exactly over the provisional one.
std::string ZipLocalHeader::bytes() const
{
    std::string out;
    out.reserve(30 + name.size());
    putU32(out, signature);
    putU16(out, versionNeeded);
    putU16(out, flags);
    putU16(out, method);
    putU16(out, 0);
    putU16(out, dosDate);
    putU32(out, crc32);
    putU32(out, compressedSize);
    putU32(out, uncompressedSize);
    putU16(out, static_cast<std::uint16_t>(name.size()));
    putU16(out, 0);
    out += name;
    return out;
}

// Opening with "wb" empties an existing file at the target at once, before any entry is added.
ZipPackageWriter::ZipPackageWriter(const std::filesystem::path& target)
    : m_target(target)
{
    m_file = std::fopen(target.c_str(), "wb");
    if (m_file == nullptr) {
        throw failure("cannot create", target);
    }
}

// Reached with an open file only when finish did not get as far as closing it. The file is closed
// without adding an index.
ZipPackageWriter::~ZipPackageWriter()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

std::string ZipPackageWriter::rawDeflate(std::string_view content, int level)
{
    std::string out;
    Deflater deflater(level);
    deflater.feed(content, true, [&](std::string_view block) { out += block; });
    return out;
}

// Passing the previous result as `running` continues a checksum over several pieces; empty content
// returns it unchanged.
std::uint32_t ZipPackageWriter::crc32(std::string_view content, std::uint32_t running)
{
    // zlib takes lengths as uInt: long content goes in pieces.
    while (!content.empty()) {
        const auto length = std::min<std::size_t>(content.size(), pieceBytes);
        running = static_cast<std::uint32_t>(
            ::crc32(running, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(length)));
        content.remove_prefix(length);
    }
    return running;
}

void ZipPackageWriter::writeAll(std::string_view bytes)
{
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        throw failure("cannot write", m_target);
    }
}

// Writes a provisional header, streams the compressed pieces behind it, then goes back to fill in
// the header. A 600 KiB file arrives as pieces of 262144, 262144 and 90112 bytes, then an empty
// one.
template <typename Read> void ZipPackageWriter::addStreamed(const std::string& name, Read&& read)
{
    if (m_file == nullptr) {
        throw std::runtime_error("package already finished: " + m_target.string());
    }
    // Sizes and CRC stay zero here until the content has gone through.
    ZipLocalHeader header{.name = name, .method = ZipLocalHeader::deflated};
    if (name.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw std::runtime_error("entry name too long: " + name);
    }
    if (m_entries.size() >= std::numeric_limits<std::uint16_t>::max()) {
        throw std::runtime_error("too many entries for a package without ZIP64: " + m_target.string());
    }
    const auto headerOffset = ftello(m_file);
    const auto localOffset = checkedOffset(headerOffset, m_target);
    writeAll(header.bytes());

    Deflater deflater(defaultLevel);
    std::uint64_t compressed = 0;
    std::uint64_t uncompressed = 0;
    std::uint32_t crc = 0;
    const auto emit = [&](std::string_view block) {
        writeAll(block);
        compressed += block.size();
    };
    std::string buffer;
    while (true) {
        read(buffer);
        // The empty piece is fed too, with the finish flag, as that call writes the end of the
        // stream. An entry without content thus still gets a valid deflate stream.
        deflater.feed(buffer, buffer.empty(), emit);
        if (buffer.empty()) {
            break;
        }
        crc = crc32(buffer, crc);
        uncompressed += buffer.size();
    }

    header.crc32 = crc;
    header.compressedSize = checkedSize(compressed, name);
    header.uncompressedSize = checkedSize(uncompressed, name);
    const auto end = ftello(m_file);
    // Stdio buffers are kept in step by fseeko, so the header can be overwritten in place while
    // the content behind it stays.
    if (headerOffset < 0 || end < 0 || fseeko(m_file, headerOffset, SEEK_SET) != 0) {
        throw failure("cannot seek in", m_target);
    }
    writeAll(header.bytes());
    // Back to the end of the content, or the next entry would be written over this one.
    if (fseeko(m_file, end, SEEK_SET) != 0) {
        throw failure("cannot seek in", m_target);
    }
    // Recorded only once complete: an entry that failed midway does not reach the central
    // directory.
    m_entries.push_back({std::move(header), localOffset});
}

// The directory's size is the distance between the positions before and after its headers, so
// nothing else may be written between the two calls.
void ZipPackageWriter::writeCentralDirectory()
{
    const auto start = checkedOffset(ftello(m_file), m_target);
    for (const auto& entry : m_entries) {
        writeAll(centralHeader(entry.header, entry.offset));
    }
    const auto end = checkedOffset(ftello(m_file), m_target);
    writeAll(endOfCentralDirectory(static_cast<std::uint16_t>(m_entries.size()), end - start, start));
}

void ZipPackageWriter::addFile(const std::string& name, const std::filesystem::path& source)
{
    std::ifstream input(source, std::ios::binary);
    if (!input) {
        throw failure("cannot read", source);
    }
    addStreamed(name, [&](std::string& buffer) {
        // Grown to full size for reading, then cut to what arrived. The read after the last piece
        // delivers nothing, and the empty buffer ends the entry.
        buffer.resize(pieceBytes);
        input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.resize(static_cast<std::size_t>(input.gcount()));
        if (input.bad()) {
            throw failure("cannot read", source);
        }
    });
}

void ZipPackageWriter::addBytes(const std::string& name, std::string_view content)
{
    // The captured view shrinks with each call until it is empty, which ends the entry.
    addStreamed(name, [&](std::string& buffer) {
        const auto length = std::min(content.size(), pieceBytes);
        buffer.assign(content.substr(0, length));
        content.remove_prefix(length);
    });
}

// A second call does nothing. If writing the directory throws, the file is still open and the
// destructor closes it.
void ZipPackageWriter::finish()
{
    if (m_file == nullptr) {
        return;
    }
    writeCentralDirectory();
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    // Cleared before the throw below, because fclose has released the handle even when it reports
    // failure and it must not be closed again.
    m_file = nullptr;
    if (!flushed || !closed) {
        throw failure("cannot finish", m_target);
    }
}

} // namespace tessavane

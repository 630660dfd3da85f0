/*
 * Recognises an image's format from its first bytes and finds its declared size without decoding
 * pixels, for bytes in memory or a file. `format` chooses the parser that `pixelSize` runs, and
 * the parsers rely on the signature it has already checked. `pixelSizeOfFile` tries the same path
 * on a prefix of the file, and only if that fails seeks through a JPEG's segments or reads a HEIF
 * whole. `jpegSize` and `jpegSizeOfStream` follow the same marker rules, so a change to one
 * belongs in the other.
 */
#include "services/images/codec/heif_handle.h"
#include "services/images/codec/platform_image_codec.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <webp/decode.h>

namespace tessavane::PlatformImageCodec {
namespace {

// Reads two bytes unchecked; the caller makes sure they exist, as for the four of `bigEndian32`.
std::uint32_t bigEndian16(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 8) | p[1];
}

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    // Each byte is widened before its shift: a first byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The upper limit matters for PNG and its 32-bit sides: 0xFFFFFFFF would turn into -1 as an int.
std::optional<PixelSize> positive(std::uint32_t width, std::uint32_t height)
{
    constexpr auto limit = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    if (width == 0 || height == 0 || width > limit || height > limit) {
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

// Walks the marker segments up to the first frame header (SOF0...SOF15 but DHT, JPG and DAC).
std::optional<PixelSize> jpegSize(std::span<const std::uint8_t> bytes)
{
    // Skips the two-byte start marker, which `format` has already matched.
    std::size_t offset = 2;
    // Four bytes are the marker and its length, the most read before the segment's own bounds are
    // checked.
    while (offset + 4 <= bytes.size()) {
        if (bytes[offset] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[offset + 1];
        // Any number of 0xFF may precede a marker code: in FF FF C0 one step forward leaves FF C0
        // to be read.
        if (marker == 0xFF) {
            ++offset; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            offset += 2; // no length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt; // image data or end before any frame header
        }
        // The length counts its own two bytes but not the marker, so less than 2 is malformed and
        // the segment ends at offset + 2 + length.
        const std::size_t length = bigEndian16(&bytes[offset + 2]);
        if (length < 2 || offset + 2 + length > bytes.size()) {
            return std::nullopt;
        }
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            // Seven bytes cover the length (2), precision (1), height (2) and width (2) read
            // below.
            if (length < 7) {
                return std::nullopt;
            }
            const std::uint8_t* segment = &bytes[offset + 4];
            // Height is stored before width: 08 04 38 07 80 is 8-bit precision, height 1080, width
            // 1920.
            return positive(bigEndian16(segment + 3), bigEndian16(segment + 1));
        }
        // A segment of length 16 at offset 2 puts the next marker at 20.
        offset += 2 + length;
    }
    return std::nullopt;
}

std::optional<PixelSize> pngSize(std::span<const std::uint8_t> bytes)
{
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0) {
        return std::nullopt;
    }
    // The height ends at byte 24, the size checked above.
    return positive(bigEndian32(&bytes[16]), bigEndian32(&bytes[20]));
}

std::optional<PixelSize> webpSize(std::span<const std::uint8_t> bytes)
{
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return PixelSize{width, height};
}

std::optional<PixelSize> heifSize(std::span<const std::uint8_t> bytes)
{
    // Parses the container's boxes only; the coded picture is left alone.
    const auto image = HeifPrimaryImage::open(bytes);
    if (!image) {
        return std::nullopt;
    }
    // A negative side becomes 0, which `positive` refuses.
    return positive(static_cast<std::uint32_t>(std::max(0, image->width())),
                    static_cast<std::uint32_t>(std::max(0, image->height())));
}

} // namespace

std::optional<ImageFormat> format(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return ImageFormat::jpeg;
    }
    if (bytes.size() >= sizeof pngSignature && std::memcmp(bytes.data(), pngSignature, sizeof pngSignature) == 0) {
        return ImageFormat::png;
    }
    // Bytes 4 to 7 hold the RIFF size, which differs from file to file, and are not compared.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(&bytes[8], "WEBP", 4) == 0) {
        return ImageFormat::webp;
    }
    if (HeifPrimaryImage::isSupportedFileType(bytes)) {
        return ImageFormat::heif;
    }
    return std::nullopt;
}

std::optional<PixelSize> pixelSize(std::span<const std::uint8_t> bytes)
{
    const auto kind = format(bytes);
    if (!kind) {
        return std::nullopt;
    }
    switch (*kind) {
    case ImageFormat::jpeg:
        return jpegSize(bytes);
    case ImageFormat::png:
        return pngSize(bytes);
    case ImageFormat::webp:
        return webpSize(bytes);
    case ImageFormat::heif:
        return heifSize(bytes);
    }
    return std::nullopt;
}

namespace {

// An empty file gives an empty vector, not none; running out of memory for a large one gives none.
std::optional<Bytes> platformImageCodecHeadersReadFile(const std::filesystem::path& file)
{
    try {
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            return std::nullopt;
        }
        // The extra parentheses keep this from being parsed as a function declaration.
        Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        if (stream.bad()) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Enough for a PNG's IHDR, a WebP's header and the usual JPEG metadata before its frame header.
constexpr std::size_t headerPrefixBytes = 64 * 1024;

// The JPEG frame header found by seeking from segment to segment, so metadata of any size is skipped unread.
std::optional<PixelSize> jpegSizeOfStream(std::ifstream& stream)
{
    std::uint64_t offset = 2;
    std::uint8_t marker[4] = {};
    // The limit bounds the work on a damaged file; fill bytes and markers without a length use up
    // turns too.
    for (int segments = 0; segments < 100000; ++segments) {
        // Seeks from the file's start each time, since the turns leave the stream at different
        // positions.
        stream.seekg(static_cast<std::streamoff>(offset));
        stream.read(reinterpret_cast<char*>(marker), 2);
        if (stream.gcount() != 2 || marker[0] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t code = marker[1];
        if (code == 0xFF) {
            ++offset;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            offset += 2;
            continue;
        }
        if (code == 0xD9 || code == 0xDA) {
            return std::nullopt;
        }
        stream.read(reinterpret_cast<char*>(marker + 2), 2);
        if (stream.gcount() != 2) {
            return std::nullopt;
        }
        const std::size_t length = bigEndian16(&marker[2]);
        // The segment's end is not compared with the file's size: past the end, the next two-byte
        // read comes up short and gives none.
        if (length < 2) {
            return std::nullopt;
        }
        const bool frameHeader = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frameHeader) {
            // Precision, height and width, the same five bytes `jpegSize` reads after the length.
            std::uint8_t segment[5] = {};
            stream.read(reinterpret_cast<char*>(segment), sizeof segment);
            if (length < 7 || stream.gcount() != static_cast<std::streamsize>(sizeof segment)) {
                return std::nullopt;
            }
            return positive(bigEndian16(segment + 3), bigEndian16(segment + 1));
        }
        offset += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<PixelSize> pixelSizeOfFile(const std::filesystem::path& file)
{
    std::error_code error;
    // The overload with an error code does not throw; a missing file or a directory is simply not
    // a regular file.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    try {
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            return std::nullopt;
        }
        Bytes prefix(headerPrefixBytes);
        stream.read(reinterpret_cast<char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
        // A file shorter than the prefix leaves zeros at the end, which are cut off so that the
        // parsers see only bytes of the file.
        prefix.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, stream.gcount())));
        if (auto size = pixelSize(prefix)) {
            return size;
        }
        const auto kind = format(prefix);
        // A prefix that did not fill up was already the whole file, so reading on could find
        // nothing new.
        if (!kind || prefix.size() < headerPrefixBytes) {
            return std::nullopt;
        }
        stream.clear();
        // Reached when metadata pushes the frame header past the prefix, as two segments of 60000
        // bytes would.
        if (*kind == ImageFormat::jpeg) {
            return jpegSizeOfStream(stream);
        }
        if (*kind == ImageFormat::heif) {
            // The container's boxes may follow the coded data; only then is more read.
            const auto bytes = platformImageCodecHeadersReadFile(file);
            return bytes ? pixelSize(*bytes) : std::nullopt;
        }
        // PNG and WebP declare their size near the start, so a full prefix without one is final.
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isValidImageFile(const std::filesystem::path& file)
{
    // Only the header counts here: a file cut off after it still passes, though its pixels may not
    // decode.
    return pixelSizeOfFile(file).has_value();
}

SharedImageBitmap thumbnailOfFile(const std::filesystem::path& file, double maxPixel)
{
    std::error_code error;
    // Checked before opening, so that a directory or a named pipe, which could block, is never
    // read.
    if (!std::filesystem::is_regular_file(file, error)) {
        return nullptr;
    }
    const auto bytes = platformImageCodecHeadersReadFile(file);
    return bytes ? thumbnail(*bytes, maxPixel) : nullptr;
}

} // namespace tessavane::PlatformImageCodec

/*
 * Finds the EXIF orientation (1 to 8) of a JPEG without decoding its pixels. exifOrientation walks
 * the segments from the start of the file to the first Exif payload and hands that to
 * exifTIFFOrientation, which scans one directory for the tag. Offsets and lengths come from the
 * file, so they are checked against the span before they are used to read, and malformed input
 * yields nullopt.
 */
#include "services/images/codec/platform_image_codec.h"

#include <cstring>

namespace tessavane::PlatformImageCodec {
namespace {

constexpr std::uint16_t exifOrientationTag = 0x0112;

// Returns 32 bits so that exifRead32 can shift the result by 16. Bytes 01 12 read as 0x0112
// big-endian and as 0x1201 little-endian.
std::uint32_t exifRead16(const std::uint8_t* p, bool littleEndian)
{
    return littleEndian ? (std::uint32_t{p[1]} << 8) | p[0] : (std::uint32_t{p[0]} << 8) | p[1];
}

std::uint32_t exifRead32(const std::uint8_t* p, bool littleEndian)
{
    return littleEndian ? (exifRead16(p + 2, true) << 16) | exifRead16(p, true)
                        : (exifRead16(p, false) << 16) | exifRead16(p + 2, false);
}

// The orientation entry of IFD0 in a TIFF block (the APP1 payload after "Exif\0\0").
std::optional<int> exifTIFFOrientation(std::span<const std::uint8_t> tiff)
{
    if (tiff.size() < 8) {
        return std::nullopt;
    }
    const bool littleEndian = tiff[0] == 'I' && tiff[1] == 'I';
    if (!littleEndian && !(tiff[0] == 'M' && tiff[1] == 'M')) {
        return std::nullopt;
    }
    const std::size_t ifd = exifRead32(&tiff[4], littleEndian);
    // The first test keeps the subtraction from wrapping; the second leaves room for the two-byte
    // entry count.
    if (ifd > tiff.size() || tiff.size() - ifd < 2) {
        return std::nullopt;
    }
    const std::size_t count = exifRead16(&tiff[ifd], littleEndian);
    for (std::size_t index = 0; index < count; ++index) {
        // Twelve-byte entries follow the count: with ifd 8, entry 3 starts at 8 + 2 + 36 = 46.
        const std::size_t entry = ifd + 2 + index * 12;
        if (entry + 12 > tiff.size()) {
            return std::nullopt;
        }
        if (exifRead16(&tiff[entry], littleEndian) != exifOrientationTag) {
            continue;
        }
        constexpr std::uint32_t shortType = 3;
        if (exifRead16(&tiff[entry + 2], littleEndian) != shortType) {
            return std::nullopt;
        }
        // A short sits in the first two bytes of the four-byte value field, in either byte order.
        const auto value = static_cast<int>(exifRead16(&tiff[entry + 8], littleEndian));
        return value >= 1 && value <= 8 ? std::optional<int>(value) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> exifOrientation(std::span<const std::uint8_t> bytes)
{
    if (format(bytes) != ImageFormat::jpeg) {
        return std::nullopt;
    }
    std::size_t offset = 2;
    while (offset + 4 <= bytes.size()) {
        if (bytes[offset] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[offset + 1];
        if (marker == 0xFF) {
            ++offset;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt; // the metadata segments come before the image data
        }
        // The length counts its own two bytes but not the marker: 16 at offset 2 leaves a 14-byte
        // payload and puts the next segment at 20.
        const std::size_t length = (std::size_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
        if (length < 2 || offset + 2 + length > bytes.size()) {
            return std::nullopt;
        }
        const auto payload = bytes.subspan(offset + 4, length - 2);
        if (marker == 0xE1 && payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0) {
            return exifTIFFOrientation(payload.subspan(6));
        }
        offset += 2 + length;
    }
    return std::nullopt;
}

} // namespace tessavane::PlatformImageCodec

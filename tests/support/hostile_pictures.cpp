#include "support/hostile_pictures.h"

#include <array>
#include <string_view>
#include <zlib.h>

namespace tessavane::testing {
namespace {

void appendBigEndian(HostilePicture& out, std::uint32_t value, int bytes)
{
    for (int index = bytes - 1; index >= 0; --index) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * index)) & 0xFF));
    }
}

void appendLittleEndian(HostilePicture& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * index)) & 0xFF));
    }
}

void appendJPEGSegment(HostilePicture& out, std::uint8_t marker, const HostilePicture& payload)
{
    out.push_back(0xFF);
    out.push_back(marker);
    appendBigEndian(out, static_cast<std::uint32_t>(payload.size() + 2), 2);
    out.insert(out.end(), payload.begin(), payload.end());
}

// One raw deflate block of `length` zeros, flushed so that it refers to nothing before it and may be repeated.
HostilePicture zeroBlock(std::size_t length)
{
    const HostilePicture zeros(length, 0);
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    HostilePicture block(deflateBound(&stream, static_cast<uLong>(length)) + 64);
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = block.data();
    stream.avail_out = static_cast<uInt>(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(stream.total_out);
    deflateEnd(&stream);
    return block;
}

// A zlib stream of `length` zeros without compressing them one by one.
HostilePicture zlibZeros(std::uint64_t length)
{
    constexpr std::size_t piece = 1 << 20;
    HostilePicture stream = {0x78, 0xDA};
    const auto whole = zeroBlock(piece);
    for (std::uint64_t done = 0; done + piece <= length; done += piece) {
        stream.insert(stream.end(), whole.begin(), whole.end());
    }
    if (length % piece != 0) {
        const auto rest = zeroBlock(static_cast<std::size_t>(length % piece));
        stream.insert(stream.end(), rest.begin(), rest.end());
    }
    stream.insert(stream.end(), {0x03, 0x00}); // an empty final block
    // Adler-32 of zeros: the byte sum stays 1, the running sum counts the bytes.
    appendBigEndian(stream, static_cast<std::uint32_t>(((length % 65521) << 16) | 1), 4);
    return stream;
}

void appendPNGChunk(HostilePicture& png, std::string_view type, const HostilePicture& data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()), 4);
    HostilePicture body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))), 4);
}

int pngChannels(int colourType)
{
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// The filtered rows' length: a filter byte before each row, of each Adam7 pass when interlaced.
std::uint64_t pngDataLength(const FlatPNG& picture)
{
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(pngChannels(picture.colourType)) * picture.bitDepth;
    const auto rowsOf = [&](std::uint64_t width, std::uint64_t height) {
        return width == 0 ? 0 : height * (1 + (width * bitsPerPixel + 7) / 8);
    };
    if (!picture.interlaced) {
        return rowsOf(picture.width, picture.height);
    }
    struct Pass {
        int x, y, dx, dy;
    };
    constexpr std::array<Pass, 7> passes = {
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    std::uint64_t length = 0;
    for (const auto& pass : passes) {
        const auto columns = picture.width > pass.x ? (picture.width - pass.x + pass.dx - 1) / pass.dx : 0;
        const auto rows = picture.height > pass.y ? (picture.height - pass.y + pass.dy - 1) / pass.dy : 0;
        length += rowsOf(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(rows));
    }
    return length;
}

} // namespace

HostilePicture progressiveJPEGBomb(int width, int height, int components)
{
    HostilePicture jpeg = {0xFF, 0xD8};
    HostilePicture quantisation = {0x00};
    quantisation.insert(quantisation.end(), 64, 1);
    appendJPEGSegment(jpeg, 0xDB, quantisation);
    // SOF2: 8-bit samples, the size, then each component at full resolution on table 0.
    HostilePicture frame = {8};
    appendBigEndian(frame, static_cast<std::uint32_t>(height), 2);
    appendBigEndian(frame, static_cast<std::uint32_t>(width), 2);
    frame.push_back(static_cast<std::uint8_t>(components));
    for (int index = 1; index <= components; ++index) {
        frame.insert(frame.end(), {static_cast<std::uint8_t>(index), 0x11, 0x00});
    }
    appendJPEGSegment(jpeg, 0xC2, frame);
    // A DC table of one one-bit code.
    HostilePicture table = {0x00, 1};
    table.insert(table.end(), 15, 0);
    table.push_back(0);
    appendJPEGSegment(jpeg, 0xC4, table);
    // The DC-first scan of every component, then the end of the file where its data should be.
    HostilePicture scan = {static_cast<std::uint8_t>(components)};
    for (int index = 1; index <= components; ++index) {
        scan.insert(scan.end(), {static_cast<std::uint8_t>(index), 0x00});
    }
    scan.insert(scan.end(), {0, 0, 0});
    appendJPEGSegment(jpeg, 0xDA, scan);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

HostilePicture losslessWebPBomb(int width, int height)
{
    // The VP8L header: signature, 14-bit width and height less one, no alpha, version 0; then no transform, no
    // colour cache, no meta codes, and five simple prefix codes of the one symbol 0 (bits 1, 0, 0, 0 each), which
    // decode every pixel from no bits at all. Bits are packed from the least significant.
    std::uint64_t bits = static_cast<std::uint64_t>(width - 1) | (static_cast<std::uint64_t>(height - 1) << 14);
    int used = 32;
    const auto put = [&](std::uint64_t value, int count) {
        bits |= value << used;
        used += count;
    };
    put(0, 3);
    for (int code = 0; code < 5; ++code) {
        put(1, 4);
    }
    HostilePicture payload = {0x2F};
    for (int byte = 0; byte < (used + 7) / 8; ++byte) {
        payload.push_back(static_cast<std::uint8_t>((bits >> (8 * byte)) & 0xFF));
    }
    HostilePicture webp = {'R', 'I', 'F', 'F'};
    appendLittleEndian(webp, static_cast<std::uint32_t>(4 + 8 + payload.size()), 4);
    webp.insert(webp.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    appendLittleEndian(webp, static_cast<std::uint32_t>(payload.size()), 4);
    webp.insert(webp.end(), payload.begin(), payload.end());
    return webp;
}

HostilePicture flatPNG(const FlatPNG& picture)
{
    HostilePicture png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    HostilePicture header;
    appendBigEndian(header, static_cast<std::uint32_t>(picture.width), 4);
    appendBigEndian(header, static_cast<std::uint32_t>(picture.height), 4);
    header.insert(header.end(),
                  {static_cast<std::uint8_t>(picture.bitDepth), static_cast<std::uint8_t>(picture.colourType), 0, 0,
                   static_cast<std::uint8_t>(picture.interlaced ? 1 : 0)});
    appendPNGChunk(png, "IHDR", header);
    if (picture.colourType == 3) {
        appendPNGChunk(png, "PLTE", {0, 0, 0});
    }
    const auto dataLength = static_cast<double>(pngDataLength(picture)) * picture.dataShare;
    appendPNGChunk(png, "IDAT", zlibZeros(static_cast<std::uint64_t>(dataLength)));
    appendPNGChunk(png, "IEND", {});
    return png;
}

} // namespace tessavane::testing

#include "services/images/codec/area_row_scaler.h"
#include "services/images/codec/platform_image_codec_decoders.h"
#include "services/images/codec/platform_image_codec_encoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <zlib.h>

namespace tessavane::PlatformImageCodec::Decoders {
namespace {

// The most libpng may allocate for one ancillary chunk (ICC profiles, compressed text), which it also inflates.
constexpr png_alloc_size_t pngChunkLimit = 8 * 1024 * 1024;
// Adam7's seventh pass: every pixel of every odd row.
constexpr int pngOddRowsPass = 6;
// Deflate codes at most 258 bytes with one length and distance pair of two bits, so no stream is shorter than this
// share of what it inflates to.
constexpr double deflateLargestRatio = 1032;
// A chunk's length, type and CRC.
constexpr std::size_t pngChunkFrame = 12;
constexpr std::size_t pngSignatureBytes = 8;

struct PNGInput {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// libpng reports a fatal error through this function, which must not return: it jumps back to the read that
// started the work. Only trivially destructible objects live between the jump and its target.
[[noreturn]] void pngFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep target, png_size_t length)
{
    auto& input = *static_cast<PNGInput*>(png_get_io_ptr(png));
    if (length > input.bytes.size() - input.offset) {
        png_error(png, "truncated");
    }
    std::memcpy(target, input.bytes.data() + input.offset, length);
    input.offset += length;
}

struct PNGDecompression {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PNGInput input;

    explicit PNGDecompression(std::span<const std::uint8_t> bytes)
        : input{bytes}
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
        info = png ? png_create_info_struct(png) : nullptr;
    }
    ~PNGDecompression() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    PNGDecompression(const PNGDecompression&) = delete;
    PNGDecompression& operator=(const PNGDecompression&) = delete;
};

struct PNGLayout {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    bool alpha = false;
};

// How the rows reach the scaler: one after another, only the odd rows of an interlaced file (enough for a result at
// most half as tall), or every pass into a whole picture first.
enum class PNGRows { plain, oddRowsPass, wholePicture };

bool readPNGHeader(PNGDecompression& decompression, PNGLayout& layout)
{
    png_structp png = decompression.png;
    png_infop info = decompression.info;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, &decompression.input, pngRead);
    png_set_chunk_malloc_max(png, pngChunkLimit);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.interlaced = interlace == PNG_INTERLACE_ADAM7;
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    layout.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    // Every kind of PNG becomes 8-bit RGBA, converted row by row.
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (depth == 16) {
        png_set_scale_16(png);
    }
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    if (!layout.alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    return true;
}

// The fewest bytes the image data of the IHDR chunk's picture inflates to: each row's filter byte and samples (an
// interlaced picture's passes only add to it).
double pngInflatedBytes(const std::uint8_t* header)
{
    const std::uint64_t width = png_get_uint_32(header);
    const std::uint64_t height = png_get_uint_32(header + 4);
    const std::uint64_t depth = header[8];
    const std::uint8_t colour = header[9];
    const std::uint64_t channels = colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                   : colour == PNG_COLOR_TYPE_RGB     ? 3
                                   : colour == PNG_COLOR_TYPE_GA      ? 2
                                                                      : 1;
    return static_cast<double>(height) * static_cast<double>(1 + (width * channels * depth + 7) / 8);
}

// A file cut inside its image data, or whose data is too short to inflate to every row its header declares, would
// fail only after most of its picture had been allocated and decoded; the chunks alone tell.
bool pngImageDataCanFillPicture(std::span<const std::uint8_t> bytes)
{
    double inflatedBytes = 0;
    std::uint64_t imageDataBytes = 0;
    std::size_t offset = pngSignatureBytes;
    while (offset <= bytes.size() && bytes.size() - offset >= pngChunkFrame) {
        const std::uint8_t* chunk = bytes.data() + offset;
        const std::size_t length = png_get_uint_32(chunk);
        const bool imageData = std::memcmp(chunk + 4, "IDAT", 4) == 0;
        if (imageDataBytes > 0 && !imageData) {
            break;
        }
        if (length > bytes.size() - offset - pngChunkFrame) {
            return false;
        }
        if (std::memcmp(chunk + 4, "IHDR", 4) == 0 && length >= 13) {
            inflatedBytes = pngInflatedBytes(chunk + 8);
        }
        if (imageData) {
            imageDataBytes += length;
        }
        offset += pngChunkFrame + length;
    }
    return static_cast<double>(imageDataBytes) * deflateLargestRatio >= inflatedBytes;
}

bool pngPassHasRows(const PNGLayout& layout, int pass)
{
    return PNG_PASS_COLS(static_cast<png_uint_32>(layout.width), pass) > 0 &&
           PNG_PASS_ROWS(static_cast<png_uint_32>(layout.height), pass) > 0;
}

bool readPNGRows(PNGDecompression& decompression, const PNGLayout& layout, PNGRows rows, AreaRowScaler& scaler,
                 std::uint8_t* row, std::uint8_t* picture)
{
    png_structp png = decompression.png;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    if (rows == PNGRows::wholePicture) {
        png_set_interlace_handling(png);
    }
    png_read_update_info(png, decompression.info);
    if (png_get_rowbytes(png, decompression.info) != static_cast<png_size_t>(layout.width) * 4) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(layout.width) * 4;
    switch (rows) {
    case PNGRows::plain:
        for (int y = 0; y < layout.height; ++y) {
            png_read_row(png, row, nullptr);
            scaler.addRow(row);
        }
        break;
    case PNGRows::oddRowsPass:
        // The earlier passes are read through and dropped: their rows are narrower and come first.
        for (int pass = 0; pass <= pngOddRowsPass; ++pass) {
            if (!pngPassHasRows(layout, pass)) {
                continue;
            }
            const auto passRows = PNG_PASS_ROWS(static_cast<png_uint_32>(layout.height), pass);
            for (png_uint_32 y = 0; y < passRows; ++y) {
                png_read_row(png, row, nullptr);
                if (pass == pngOddRowsPass) {
                    scaler.addRow(row);
                }
            }
        }
        break;
    case PNGRows::wholePicture:
        for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
            for (int y = 0; y < layout.height; ++y) {
                png_read_row(png, picture + static_cast<std::size_t>(y) * rowBytes, nullptr);
            }
        }
        for (int y = 0; y < layout.height; ++y) {
            scaler.addRow(picture + static_cast<std::size_t>(y) * rowBytes);
        }
        break;
    }
    return true;
}

PNGRows pngRowsFor(const PNGLayout& layout, PixelSize result)
{
    if (!layout.interlaced) {
        return PNGRows::plain;
    }
    return layout.height >= 2 && result.height * 2 <= layout.height ? PNGRows::oddRowsPass : PNGRows::wholePicture;
}

// libpng's own rows (the coded row and the one before it, up to 8 bytes a pixel), its inflate state and one
// ancillary chunk.
std::int64_t pngDecoderBytes(const PNGLayout& layout)
{
    constexpr std::int64_t inflateState = 1 << 20;
    return std::int64_t{layout.width} * 8 * 2 + inflateState + static_cast<std::int64_t>(pngChunkLimit);
}

} // namespace

SharedImageBitmap png(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget)
{
    if (!pngImageDataCanFillPicture(bytes)) {
        return nullptr;
    }
    PNGDecompression decompression(bytes);
    PNGLayout layout;
    if (!decompression.info || !readPNGHeader(decompression, layout)) {
        return nullptr;
    }
    if (std::int64_t{layout.width} * layout.height > maximumDecodePixels) {
        return nullptr;
    }
    const auto size = fitted({layout.width, layout.height}, longSide);
    const auto rows = pngRowsFor(layout, size);
    const int sourceHeight = rows == PNGRows::oddRowsPass ? layout.height / 2 : layout.height;
    const std::int64_t working = pngDecoderBytes(layout) + rgbaBytes(layout.width, 1) +
                                 AreaRowScaler::workingBytes(layout.width, size.width) +
                                 (rows == PNGRows::wholePicture ? rgbaBytes(layout.width, layout.height) : 0) +
                                 rgbaBytes(size.width, size.height);
    const auto reservation = budget.reserve(working);
    if (!reservation) {
        return nullptr;
    }
    AreaRowScaler scaler(layout.width, sourceHeight, size.width, size.height, layout.alpha);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rgbaBytes(layout.width, 1)));
    std::vector<std::uint8_t> picture(
        rows == PNGRows::wholePicture ? static_cast<std::size_t>(rgbaBytes(layout.width, layout.height)) : 0);
    if (!readPNGRows(decompression, layout, rows, scaler, row.data(), picture.data()) || !scaler.complete()) {
        return nullptr;
    }
    return std::make_shared<const ImageBitmap>(
        size.width, size.height, layout.alpha ? BitmapAlpha::premultiplied : BitmapAlpha::opaque, scaler.takePixels());
}

} // namespace tessavane::PlatformImageCodec::Decoders

namespace tessavane::PlatformImageCodec::Encoders {
namespace {

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto& output = *static_cast<Bytes*>(png_get_io_ptr(png));
    bool written = true;
    try {
        output.insert(output.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        written = false;
    }
    // Outside the handler: the error jumps back over this frame.
    if (!written) {
        png_error(png, "out of memory");
    }
}

void pngFlush(png_structp) {}

struct PNGCompression {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PNGCompression()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Decoders::pngFailed, Decoders::pngWarning);
        if (png) {
            info = png_create_info_struct(png);
        }
    }
    ~PNGCompression() { png_destroy_write_struct(&png, &info); }
    PNGCompression(const PNGCompression&) = delete;
    PNGCompression& operator=(const PNGCompression&) = delete;
};

// One row as the PNG stores it: RGB for an opaque bitmap, straight RGBA otherwise.
void pngRow(const std::uint8_t* source, int width, bool opaque, std::uint8_t* target)
{
    for (int x = 0; x < width; ++x, source += 4) {
        if (opaque) {
            *target++ = source[0];
            *target++ = source[1];
            *target++ = source[2];
            continue;
        }
        const unsigned alpha = source[3];
        for (int channel = 0; channel < 3; ++channel) {
            *target++ = alpha == 0
                            ? 0
                            : static_cast<std::uint8_t>(std::min(255U, (source[channel] * 255U + alpha / 2) / alpha));
        }
        *target++ = source[3];
    }
}

bool compressPNG(PNGCompression& compression, const ImageBitmap& bitmap, Bytes& output, std::vector<std::uint8_t>& row)
{
    auto* png = compression.png;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    const bool opaque = bitmap.alpha() == BitmapAlpha::opaque;
    png_set_write_fn(png, &output, pngWrite, pngFlush);
    png_set_IHDR(png, compression.info, static_cast<png_uint_32>(bitmap.width()),
                 static_cast<png_uint_32>(bitmap.height()), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pictures are saved while the user waits: the quickest deflate, which still packs card art well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, compression.info);
    const auto pixels = bitmap.pixels();
    for (int y = 0; y < bitmap.height(); ++y) {
        pngRow(pixels.data() + static_cast<std::size_t>(y) * bitmap.bytesPerRow(), bitmap.width(), opaque, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::optional<Bytes> png(const ImageBitmap& bitmap)
{
    PNGCompression compression;
    if (!compression.info) {
        return std::nullopt;
    }
    Bytes output;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width()) * 4);
    if (!compressPNG(compression, bitmap, output, row) || output.empty()) {
        return std::nullopt;
    }
    return output;
}

} // namespace tessavane::PlatformImageCodec::Encoders

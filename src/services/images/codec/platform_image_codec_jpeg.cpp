#include "services/images/codec/area_row_scaler.h"
#include "services/images/codec/platform_image_codec_decoders.h"
#include "services/images/codec/platform_image_codec_encoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace tessavane::PlatformImageCodec::Decoders {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the read that
// started the work. Only trivially destructible objects live between the jump and its target.
struct JPEGErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JPEGErrors*>(info->err)->jump, 1);
}

// Warnings (a truncated file decodes grey to its end) are not printed.
void jpegMessage(j_common_ptr) {}

struct JPEGDecompression {
    jpeg_decompress_struct info{};
    JPEGErrors errors;

    JPEGDecompression()
    {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegFailed;
        errors.manager.output_message = jpegMessage;
        jpeg_create_decompress(&info);
    }
    ~JPEGDecompression() { jpeg_destroy_decompress(&info); }
    JPEGDecompression(const JPEGDecompression&) = delete;
    JPEGDecompression& operator=(const JPEGDecompression&) = delete;
};

// The decoder's reduction (1/2, 1/4, 1/8) as far as it keeps the long side at or above the target.
unsigned jpegReductionFor(const jpeg_decompress_struct& info, int longSide)
{
    unsigned reduction = 8;
    const auto stored = static_cast<std::int64_t>(std::max(info.image_width, info.image_height));
    while (reduction > 1 && (stored + reduction - 1) / reduction < longSide) {
        reduction /= 2;
    }
    return reduction;
}

struct JPEGPlan {
    bool cmyk = false;
    bool multipleScans = false;
};

// Reads the markers up to the first scan and sets the output: RGBA (CMYK for Adobe's files), reduced for the long
// side.
bool readJPEGHeader(JPEGDecompression& decompression, std::span<const std::uint8_t> bytes, int longSide, JPEGPlan& plan)
{
    if (setjmp(decompression.errors.jump) != 0) {
        return false;
    }
    auto& info = decompression.info;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    plan.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = plan.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = 1;
    info.scale_denom = jpegReductionFor(info, longSide);
    jpeg_calc_output_dimensions(&info);
    plan.multipleScans = jpeg_has_multiple_scans(&info) != 0;
    return true;
}

// A file of several scans (progressive, or components in scans of their own) keeps every coefficient of the whole
// picture until its last scan, however small the output: 128 bytes per 8 × 8 block of each component.
std::int64_t jpegCoefficientBytes(const jpeg_decompress_struct& info)
{
    std::int64_t bytes = 0;
    for (int index = 0; index < info.num_components; ++index) {
        const jpeg_component_info& component = info.comp_info[index];
        const auto roundUp = [](std::int64_t value, std::int64_t multiple) {
            return (value + multiple - 1) / multiple * multiple;
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) *
                 static_cast<std::int64_t>(sizeof(JBLOCK));
    }
    return bytes;
}

// libjpeg's row buffers: a band of up to 16 rows per component for upsampling and colour conversion, in and out.
std::int64_t jpegRowBufferBytes(const jpeg_decompress_struct& info)
{
    constexpr std::int64_t overhead = 1 << 20;
    return std::int64_t{info.output_width} * std::max(info.num_components, 4) * 16 * 4 + overhead;
}

bool readJPEGRows(JPEGDecompression& decompression, AreaRowScaler& scaler, std::uint8_t* row, bool cmyk)
{
    if (setjmp(decompression.errors.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&decompression.info);
    const JDIMENSION width = decompression.info.output_width;
    while (decompression.info.output_scanline < decompression.info.output_height) {
        JSAMPROW rows[] = {row};
        if (jpeg_read_scanlines(&decompression.info, rows, 1) != 1) {
            return false;
        }
        if (cmyk) {
            // Adobe's inverted CMYK, as libjpeg reads it: each colour is its ink's complement times K.
            for (JDIMENSION x = 0; x < width; ++x) {
                std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
                const unsigned k = pixel[3];
                for (int channel = 0; channel < 3; ++channel) {
                    pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * k + 127) / 255);
                }
                pixel[3] = 255;
            }
        }
        scaler.addRow(row);
    }
    jpeg_finish_decompress(&decompression.info);
    return true;
}

// Rows of the output's own size and colours go straight into the bitmap's buffer, as many a call as libjpeg hands
// over.
bool readJPEGRowsInto(JPEGDecompression& decompression, std::uint8_t* pixels)
{
    if (setjmp(decompression.errors.jump) != 0) {
        return false;
    }
    auto& info = decompression.info;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    constexpr JDIMENSION rowsACall = 16;
    JSAMPROW rows[rowsACall];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION count = std::min(rowsACall, info.output_height - info.output_scanline);
        for (JDIMENSION index = 0; index < count; ++index) {
            rows[index] = pixels + (static_cast<std::size_t>(info.output_scanline) + index) * stride;
        }
        if (jpeg_read_scanlines(&info, rows, count) == 0) {
            return false;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

SharedImageBitmap jpeg(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget)
{
    JPEGDecompression decompression;
    JPEGPlan plan;
    if (!readJPEGHeader(decompression, bytes, longSide, plan)) {
        return nullptr;
    }
    const auto& info = decompression.info;
    const auto outputWidth = static_cast<int>(info.output_width);
    const auto outputHeight = static_cast<int>(info.output_height);
    if (std::int64_t{outputWidth} * outputHeight > maximumDecodePixels) {
        return nullptr;
    }
    const auto orientation = exifOrientation(bytes).value_or(1);
    const auto size = fitted({outputWidth, outputHeight}, longSide);
    const std::int64_t result = rgbaBytes(size.width, size.height) * (orientation == 1 ? 1 : 2);
    const std::int64_t working = (plan.multipleScans ? jpegCoefficientBytes(info) : 0) + jpegRowBufferBytes(info) +
                                 rgbaBytes(outputWidth, 1) + AreaRowScaler::workingBytes(outputWidth, size.width) +
                                 result;
    const auto reservation = budget.reserve(working);
    if (!reservation) {
        return nullptr;
    }
    // libjpeg refuses (it keeps no backing store) rather than pass what was reserved.
    decompression.info.mem->max_memory_to_use = static_cast<long>(reservation->bytes());
    std::vector<std::uint8_t> decoded;
    if (!plan.cmyk && size == PixelSize{outputWidth, outputHeight}) {
        decoded.resize(static_cast<std::size_t>(rgbaBytes(outputWidth, outputHeight)));
        if (!readJPEGRowsInto(decompression, decoded.data())) {
            return nullptr;
        }
    } else {
        AreaRowScaler scaler(outputWidth, outputHeight, size.width, size.height, false);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rgbaBytes(outputWidth, 1)));
        if (!readJPEGRows(decompression, scaler, row.data(), plan.cmyk)) {
            return nullptr;
        }
        decoded = scaler.takePixels();
    }
    int width = size.width;
    int height = size.height;
    auto pixels = oriented(std::move(decoded), width, height, orientation);
    return std::make_shared<const ImageBitmap>(width, height, BitmapAlpha::opaque, std::move(pixels));
}

} // namespace tessavane::PlatformImageCodec::Decoders

namespace tessavane::PlatformImageCodec::Encoders {
namespace {

struct JPEGCompression {
    jpeg_compress_struct info{};
    Decoders::JPEGErrors errors;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;

    JPEGCompression()
    {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = Decoders::jpegFailed;
        errors.manager.output_message = Decoders::jpegMessage;
        jpeg_create_compress(&info);
    }
    ~JPEGCompression()
    {
        jpeg_destroy_compress(&info);
        std::free(output);
    }
    JPEGCompression(const JPEGCompression&) = delete;
    JPEGCompression& operator=(const JPEGCompression&) = delete;
};

constexpr JDIMENSION jpegRowsACall = 16;

// `nextRows(rows, first, count)` points `rows` at the picture's rows from `first` on.
template <typename NextRows>
bool compressJPEG(JPEGCompression& compression, int width, int height, int quality, const NextRows& nextRows)
{
    if (setjmp(compression.errors.jump) != 0) {
        return false;
    }
    auto& info = compression.info;
    jpeg_mem_dest(&info, &compression.output, &compression.outputSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // The fourth byte of each pixel is skipped by the compressor.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[jpegRowsACall];
    while (info.next_scanline < info.image_height) {
        const JDIMENSION count = std::min(jpegRowsACall, info.image_height - info.next_scanline);
        nextRows(rows, info.next_scanline, count);
        jpeg_write_scanlines(&info, rows, count);
    }
    jpeg_finish_compress(&info);
    return true;
}

std::optional<Bytes> compressedBytes(const JPEGCompression& compression, bool compressed)
{
    if (!compressed || compression.outputSize == 0) {
        return std::nullopt;
    }
    return Bytes(compression.output, compression.output + compression.outputSize);
}

} // namespace

std::optional<Bytes> jpeg(const ImageBitmap& bitmap, int quality)
{
    JPEGCompression compression;
    const auto pixels = bitmap.pixels();
    const auto rowsOf = [&](JSAMPROW* rows, JDIMENSION first, JDIMENSION count) {
        for (JDIMENSION index = 0; index < count; ++index) {
            rows[index] =
                const_cast<JSAMPLE*>(pixels.data() + (static_cast<std::size_t>(first) + index) * bitmap.bytesPerRow());
        }
    };
    const bool compressed =
        compressJPEG(compression, bitmap.width(), bitmap.height(), std::clamp(quality, 0, 100), rowsOf);
    return compressedBytes(compression, compressed);
}

std::optional<Bytes> jpegOfRows(int width, int height, int quality,
                                const std::function<void(int first, int count, std::uint8_t* rows)>& band)
{
    if (width < 1 || height < 1) {
        return std::nullopt;
    }
    JPEGCompression compression;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> buffer(stride * jpegRowsACall);
    const auto rowsOf = [&](JSAMPROW* rows, JDIMENSION first, JDIMENSION count) {
        band(static_cast<int>(first), static_cast<int>(count), buffer.data());
        for (JDIMENSION index = 0; index < count; ++index) {
            rows[index] = buffer.data() + index * stride;
        }
    };
    const bool compressed = compressJPEG(compression, width, height, std::clamp(quality, 0, 100), rowsOf);
    return compressedBytes(compression, compressed);
}

} // namespace tessavane::PlatformImageCodec::Encoders

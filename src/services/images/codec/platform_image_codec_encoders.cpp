/*
 * Turns a bitmap's RGBA rows into JPEG bytes through libjpeg or PNG bytes through libpng, all in
 * memory. The public functions own everything that has a destructor (library state, output, row
 * buffer) and hand it to a compress function, which arms `setjmp` and feeds the rows from top to
 * bottom. A fatal library error jumps back there and becomes false, which the public function
 * turns into none. The jump runs no destructors on its way, so nothing that needs one may be added
 * to the compress functions.
 */
#include "services/images/codec/platform_image_codec_encoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <new>
#include <png.h>
#include <zlib.h>

namespace tessavane::PlatformImageCodec::Encoders {
namespace {

// libjpeg and libpng report a fatal error through a function that must not return: it jumps back to the write that
// started the work. Only trivially destructible objects live between the jump and its target.
struct JPEGEncodeErrors {
    // Must stay the first member: libjpeg knows only this part, and `jpegEncodeFailed` casts its
    // address back to the whole struct.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void jpegEncodeFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JPEGEncodeErrors*>(info->err)->jump, 1);
}

// Replaces libjpeg's own handler, which prints to stderr.
void jpegEncodeMessage(j_common_ptr) {}

struct JPEGCompression {
    jpeg_compress_struct info{};
    JPEGEncodeErrors errors;
    // Null with size 0 makes `jpeg_mem_dest` allocate the buffer itself, with malloc, hence
    // `std::free` in the destructor.
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;

    JPEGCompression()
    {
        // `jpeg_std_error` fills in the default handlers, so the two replacements come after it,
        // and all of it before `jpeg_create_compress`, which keeps `err` while clearing the rest.
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegEncodeFailed;
        errors.manager.output_message = jpegEncodeMessage;
        jpeg_create_compress(&info);
    }
    ~JPEGCompression()
    {
        jpeg_destroy_compress(&info);
        std::free(output);
    }
    // A copy would keep `info.err` pointing into the first object and free `output` twice.
    JPEGCompression(const JPEGCompression&) = delete;
    JPEGCompression& operator=(const JPEGCompression&) = delete;
};

bool compressJPEG(JPEGCompression& compression, const ImageBitmap& bitmap, int quality)
{
    // Returns 0 when armed and 1 when `jpegEncodeFailed` jumps here, so it has to precede the
    // libjpeg calls below.
    if (setjmp(compression.errors.jump) != 0) {
        return false;
    }
    auto& info = compression.info;
    jpeg_mem_dest(&info, &compression.output, &compression.outputSize);
    info.image_width = static_cast<JDIMENSION>(bitmap.width());
    info.image_height = static_cast<JDIMENSION>(bitmap.height());
    // The fourth byte of each pixel is skipped by the compressor.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on `in_color_space`, so that is set first; the quality then replaces the
    // default tables.
    jpeg_set_defaults(&info);
    // TRUE limits the quantization values to 255, which baseline JPEG requires at low qualities.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const auto pixels = bitmap.pixels();
    // `jpeg_write_scanlines` advances `next_scanline`, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        auto* row =
            const_cast<JSAMPLE*>(pixels.data() + static_cast<std::size_t>(info.next_scanline) * bitmap.bytesPerRow());
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out what is still buffered and sets the final `output` and `outputSize`.
    jpeg_finish_compress(&info);
    return true;
}

[[noreturn]] void pngEncodeFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngEncodeWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto& output = *static_cast<Bytes*>(png_get_io_ptr(png));
    bool written = true;
    // An exception must not unwind through libpng's C frames, so running out of memory is turned
    // into a flag first.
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
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngEncodeFailed, pngEncodeWarning);
        // Either creation can give null. `info` then stays null, so it is the one pointer `png`
        // has to test, and the destructor accepts nulls.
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
        // Divides the alpha back out, rounded to nearest: colour 64 at alpha 128 gives (16320 +
        // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it writes
        // 0; the cap holds a colour above its alpha at 255.
        const unsigned alpha = source[3];
        for (int channel = 0; channel < 3; ++channel) {
            *target++ = alpha == 0
                            ? 0
                            : static_cast<std::uint8_t>(std::min(255U, (source[channel] * 255U + alpha / 2) / alpha));
        }
        *target++ = source[3];
    }
}

// `row` needs room for width × 4 bytes. It and `output` belong to the caller because a jump out of
// libpng would skip their destructors.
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
    // Run-length matching looks only for repeats of the previous byte, which the Sub filter
    // produces wherever neighbouring pixels are alike.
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

std::optional<Bytes> jpeg(const ImageBitmap& bitmap, int quality)
{
    JPEGCompression compression;
    if (!compressJPEG(compression, bitmap, std::clamp(quality, 0, 100)) || compression.outputSize == 0) {
        return std::nullopt;
    }
    // Copied before `compression` goes out of scope and frees the buffer.
    return Bytes(compression.output, compression.output + compression.outputSize);
}

std::optional<Bytes> png(const ImageBitmap& bitmap)
{
    PNGCompression compression;
    if (!compression.info) {
        return std::nullopt;
    }
    Bytes output;
    // Sized for RGBA; an opaque row fills only the first three quarters.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width()) * 4);
    if (!compressPNG(compression, bitmap, output, row) || output.empty()) {
        return std::nullopt;
    }
    return output;
}

} // namespace tessavane::PlatformImageCodec::Encoders

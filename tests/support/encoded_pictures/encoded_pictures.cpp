/*
 * Encodes OpenCV pictures to JPEG or PNG bytes in memory and decodes such bytes back to 8-bit BGR.
 * The outer functions own the library structs, buffers and results, while the inner write and read
 * functions set the jump point and make the library calls that may fail. A fatal library error
 * jumps to that point and comes back as false, so the outer function can free the structs on
 * success and failure alike. Encoding then throws, whereas decoding returns an empty picture.
 */
#include "support/encoded_pictures/encoded_pictures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <zlib.h>

namespace tessavane::testing {
namespace {

// libjpeg and libpng report fatal errors by jumping back to the call that started the work.
struct PictureJPEGErrors {
    // Must stay the first member: the error handler casts a pointer to this manager back to the
    // whole struct.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void pictureJPEGFailed(j_common_ptr info)
{
    // libjpeg requires that a fatal error handler never returns. The jump lands in the setjmp of
    // writeJPEG or readJPEG, so one of them must still be running when an error occurs.
    std::longjmp(reinterpret_cast<PictureJPEGErrors*>(info->err)->jump, 1);
}

// Replaces libjpeg's printing to stderr. Warnings stay silent and do not stop the work.
void pictureJPEGMessage(j_common_ptr) {}

J_COLOR_SPACE jpegInputSpace(const cv::Mat& image)
{
    switch (image.channels()) {
    case 1:
        return JCS_GRAYSCALE;
    case 3:
        return JCS_EXT_BGR;
    case 4:
        return JCS_EXT_BGRA;
    default:
        throw std::invalid_argument("a JPEG holds grey, BGR or BGRA pictures");
    }
}

// Keeps no local objects with destructors, because a longjmp out of libjpeg would skip them;
// whatever needs freeing belongs to the caller.
bool writeJPEG(jpeg_compress_struct& info, PictureJPEGErrors& errors, const cv::Mat& image, J_COLOR_SPACE space,
               int quality, bool progressive, unsigned char** buffer, unsigned long* size)
{
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    // The caller passes a null buffer, so libjpeg allocates one with malloc and enlarges it as
    // needed.
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.cols);
    info.image_height = static_cast<JDIMENSION>(image.rows);
    info.input_components = image.channels();
    info.in_color_space = space;
    // Derives the file's own colour space from in_color_space, so that must be set before; quality
    // and progression adjust these defaults, so they come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are addressed one by one, so a picture with padding between its rows, such as a
        // cropped view, encodes correctly. The cast is only for libjpeg's non-const signature.
        auto* row = const_cast<JSAMPLE*>(image.ptr<std::uint8_t>(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

bool readJPEG(jpeg_decompress_struct& info, PictureJPEGErrors& errors, std::span<const std::uint8_t> bytes,
              cv::Mat& result)
{
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Other colour spaces, CMYK and YCCK among them, count as undecodable, since libjpeg does not
    // convert them to BGR.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_GRAYSCALE &&
         info.jpeg_color_space != JCS_RGB)) {
        return false;
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    // The output size is known only once decompression has started.
    result.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width), CV_8UC3);
    while (info.output_scanline < info.output_height) {
        auto* row = result.ptr<std::uint8_t>(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

cv::Mat decodedJPEG(std::span<const std::uint8_t> bytes)
{
    jpeg_decompress_struct info{};
    PictureJPEGErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = pictureJPEGFailed;
    errors.manager.output_message = pictureJPEGMessage;
    jpeg_create_decompress(&info);
    cv::Mat result;
    const bool read = readJPEG(info, errors, bytes, result);
    jpeg_destroy_decompress(&info);
    // After a failure the result may already be allocated and partly filled, so an empty picture
    // is returned in its place.
    return read ? result : cv::Mat();
}

[[noreturn]] void picturePNGFailed(png_structp png, png_const_charp)
{
    // libpng does not allow its error handler to return; this resumes at the setjmp in writePNG or
    // readPNG.
    png_longjmp(png, 1);
}

void picturePNGWarning(png_structp, png_const_charp) {}

void picturePNGWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto& output = *static_cast<EncodedPicture*>(png_get_io_ptr(png));
    output.insert(output.end(), data, data + length);
}

void picturePNGFlush(png_structp) {}

struct PicturePNGInput {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

void picturePNGRead(png_structp png, png_bytep target, png_size_t length)
{
    auto& input = *static_cast<PicturePNGInput*>(png_get_io_ptr(png));
    // The offset never exceeds the size, so the subtraction cannot wrap. With 10 bytes and offset
    // 8, a request for 4 exceeds the 2 left and png_error jumps out before anything is copied.
    if (length > input.bytes.size() - input.offset) {
        png_error(png, "truncated");
    }
    std::memcpy(target, input.bytes.data() + input.offset, length);
    input.offset += length;
}

int pngColorType(const cv::Mat& image)
{
    switch (image.channels()) {
    case 1:
        return PNG_COLOR_TYPE_GRAY;
    case 3:
        return PNG_COLOR_TYPE_RGB;
    case 4:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
        throw std::invalid_argument("a PNG holds grey, BGR or BGRA pictures");
    }
}

bool writePNG(png_structp png, png_infop info, const cv::Mat& image, int colorType, EncodedPicture& output)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &output, picturePNGWrite, picturePNGFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.cols), static_cast<png_uint_32>(image.rows),
                 image.depth() == CV_16U ? 16 : 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_write_info(png, info);
    png_set_bgr(png);
    if (image.depth() == CV_16U) {
        // The picture's samples are in the machine's order; PNG stores them big-endian.
        png_set_swap(png);
    }
    for (int y = 0; y < image.rows; ++y) {
        png_write_row(png, const_cast<png_bytep>(image.ptr<std::uint8_t>(y)));
    }
    png_write_end(png, info);
    return true;
}

bool readPNG(png_structp png, png_infop info, PicturePNGInput& input, cv::Mat& result)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, &input, picturePNGRead);
    png_read_info(png, info);
    // These conversions bring grey, palette, 16-bit and alpha pictures alike to three 8-bit
    // samples per pixel, the layout of the rows allocated below. A 1-bit grey sample of 1, for
    // example, becomes 255, 255, 255.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_bgr(png);
    // Gives 7 passes for an Adam7 picture and 1 otherwise. Each pass adds its pixels to the rows
    // left by the earlier ones, so all must read into the same picture.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    result.create(static_cast<int>(png_get_image_height(png, info)), static_cast<int>(png_get_image_width(png, info)),
                  CV_8UC3);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < result.rows; ++y) {
            png_read_row(png, result.ptr<std::uint8_t>(y), nullptr);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

cv::Mat decodedPNG(std::span<const std::uint8_t> bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, picturePNGFailed, picturePNGWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    cv::Mat result;
    PicturePNGInput input{bytes};
    // A null info means that one of the structs could not be created; the destroy call below copes
    // with either being null.
    const bool read = info && readPNG(png, info, input, result);
    png_destroy_read_struct(&png, &info, nullptr);
    return read ? result : cv::Mat();
}

} // namespace

EncodedPicture jpegOf(const cv::Mat& image, int quality, bool progressive)
{
    if (image.empty() || image.depth() != CV_8U) {
        throw std::invalid_argument("a JPEG holds 8-bit pictures");
    }
    // Throws on an unsupported channel count, so it runs before libjpeg has allocated anything
    // that would need destroying.
    const auto space = jpegInputSpace(image);
    jpeg_compress_struct info{};
    PictureJPEGErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = pictureJPEGFailed;
    errors.manager.output_message = pictureJPEGMessage;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool written = writeJPEG(info, errors, image, space, quality, progressive, &buffer, &size);
    jpeg_destroy_compress(&info);
    EncodedPicture bytes;
    if (written) {
        // Copied only after success, as libjpeg sets the final size when it finishes compressing.
        bytes.assign(buffer, buffer + size);
    }
    // The buffer came from libjpeg's malloc, hence free and not delete.
    std::free(buffer);
    if (bytes.empty()) {
        throw std::runtime_error("the picture did not encode as a JPEG");
    }
    return bytes;
}

EncodedPicture pngOf(const cv::Mat& image)
{
    if (image.empty() || (image.depth() != CV_8U && image.depth() != CV_16U)) {
        throw std::invalid_argument("a PNG holds 8- or 16-bit pictures");
    }
    const int colorType = pngColorType(image);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, picturePNGFailed, picturePNGWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    EncodedPicture bytes;
    const bool written = info && writePNG(png, info, image, colorType, bytes);
    png_destroy_write_struct(&png, &info);
    if (!written || bytes.empty()) {
        throw std::runtime_error("the picture did not encode as a PNG");
    }
    return bytes;
}

cv::Mat decodedBGR(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G'};
    // The length is checked before the bytes are read, so empty or very short input falls through
    // to the empty picture.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), pngSignature, 4) == 0) {
        return decodedPNG(bytes);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return decodedJPEG(bytes);
    }
    return cv::Mat();
}

} // namespace tessavane::testing

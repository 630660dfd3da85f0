#include "services/images/test_pictures.h"

#include "support/encoded_pictures/encoded_pictures.h"
#include "support/hostile_pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <png.h>
#include <stdexcept>
#include <webp/encode.h>

namespace tessavane::testing {
namespace {

// R, G, B, A rows from the top.
std::vector<std::uint8_t> rgbaPattern(int width, int height, bool alpha)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool red = x < width / 2 && y < height / 2;
            p[0] = red ? 255 : 0;
            p[1] = 0;
            p[2] = red ? 0 : 255;
            p[3] = alpha && x >= width / 2 ? 0 : 255;
        }
    }
    return pixels;
}

cv::Mat bgrPattern(int width, int height, bool alpha)
{
    auto pixels = rgbaPattern(width, height, alpha);
    cv::Mat rgba(height, width, CV_8UC4, pixels.data());
    cv::Mat converted;
    cv::cvtColor(rgba, converted, alpha ? cv::COLOR_RGBA2BGRA : cv::COLOR_RGBA2BGR);
    return converted;
}

void appendBigEndian(PictureBytes& bytes, std::uint32_t value, int count)
{
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// An APP1 segment holding one TIFF directory with only the Orientation tag.
PictureBytes exifSegment(int orientation)
{
    PictureBytes tiff = {'M', 'M', 0, 42};
    appendBigEndian(tiff, 8, 4);      // first directory
    appendBigEndian(tiff, 1, 2);      // one entry
    appendBigEndian(tiff, 0x0112, 2); // Orientation
    appendBigEndian(tiff, 3, 2);      // SHORT
    appendBigEndian(tiff, 1, 4);      // one value
    appendBigEndian(tiff, orientation, 2);
    appendBigEndian(tiff, 0, 2); // padding of the value field
    appendBigEndian(tiff, 0, 4); // no next directory
    PictureBytes segment = {0xFF, 0xE1};
    appendBigEndian(segment, static_cast<std::uint32_t>(2 + 6 + tiff.size()), 2);
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

} // namespace

PictureBytes jpegPicture(int width, int height, int exifOrientation)
{
    auto bytes = testing::jpegOf(bgrPattern(width, height, false));
    if (exifOrientation != 0) {
        const auto segment = exifSegment(exifOrientation);
        bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
    }
    return bytes;
}

PictureBytes progressiveJPEGPicture(int width, int height)
{
    return testing::jpegOf(bgrPattern(width, height, false), 95, true);
}

PictureBytes cmykJPEGPicture(int width, int height)
{
    const auto pixels = rgbaPattern(width, height, false);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        const auto* source = &pixels[static_cast<std::size_t>(info.next_scanline) * width * 4];
        for (int x = 0; x < width; ++x) {
            // Inverted inks: full red is no cyan (255) with full magenta and yellow (0), no black (255).
            const auto* rgb = source + static_cast<std::size_t>(x) * 4;
            std::uint8_t* cmyk = &row[static_cast<std::size_t>(x) * 4];
            cmyk[0] = rgb[0];
            cmyk[1] = rgb[1];
            cmyk[2] = rgb[2];
            cmyk[3] = 255;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    PictureBytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

PictureBytes pngPicture(int width, int height, bool alpha)
{
    return testing::pngOf(bgrPattern(width, height, alpha));
}

PictureBytes deepPNGPicture(int width, int height)
{
    cv::Mat deep;
    bgrPattern(width, height, false).convertTo(deep, CV_16UC3, 257);
    return testing::pngOf(deep);
}

PictureBytes interlacedPNGPicture(int width, int height, bool alpha)
{
    auto pixels = rgbaPattern(width, height, alpha);
    PictureBytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, png_size_t length) {
            auto* out = static_cast<PictureBytes*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = &pixels[static_cast<std::size_t>(y) * width * 4];
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

PictureBytes webpPicture(int width, int height, bool alpha)
{
    const auto pixels = rgbaPattern(width, height, alpha);
    std::uint8_t* output = nullptr;
    const auto size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &output);
    PictureBytes bytes(output, output + size);
    WebPFree(output);
    if (bytes.empty()) {
        throw std::runtime_error("WebP encoding failed");
    }
    return bytes;
}

PictureBytes heicPicture(int width, int height)
{
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* encoderPointer = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoderPointer).code !=
        heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(encoderPointer, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    heif_image* imagePointer = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &imagePointer);
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(imagePointer, heif_image_release);
    heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    const auto pixels = rgbaPattern(width, height, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::memcpy(plane + y * stride + x * 3, &pixels[(static_cast<std::size_t>(y) * width + x) * 4], 3);
        }
    }
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr).code != heif_error_Ok) {
        return {};
    }
    PictureBytes bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        auto* out = static_cast<PictureBytes*>(userdata);
        out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) {
        return {};
    }
    return bytes;
}

PictureBytes bilevelPNG(int width, int height)
{
    return flatPNG({.width = width, .height = height, .colourType = 0, .bitDepth = 1});
}

} // namespace tessavane::testing

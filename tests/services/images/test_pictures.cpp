#include "services/images/test_pictures.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <webp/encode.h>
#include <zlib.h>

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

PictureBytes encoded(const char* extension, const cv::Mat& image)
{
    PictureBytes bytes;
    if (!cv::imencode(extension, image, bytes)) {
        throw std::runtime_error("encoding failed");
    }
    return bytes;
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
    auto bytes = encoded(".jpg", bgrPattern(width, height, false));
    if (exifOrientation != 0) {
        const auto segment = exifSegment(exifOrientation);
        bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
    }
    return bytes;
}

PictureBytes pngPicture(int width, int height, bool alpha)
{
    return encoded(".png", bgrPattern(width, height, alpha));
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
    PictureBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto chunk = [&png](const char* type, const PictureBytes& data) {
        appendBigEndian(png, static_cast<std::uint32_t>(data.size()), 4);
        PictureBytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))), 4);
    };
    PictureBytes header;
    appendBigEndian(header, static_cast<std::uint32_t>(width), 4);
    appendBigEndian(header, static_cast<std::uint32_t>(height), 4);
    header.insert(header.end(), {1, 0, 0, 0, 0}); // 1 bit, grey, deflate, adaptive filters, not interlaced
    chunk("IHDR", header);

    // Each row: filter type 0 and width / 8 bytes of zero bits, streamed through deflate one row at a time.
    const PictureBytes row(1 + (static_cast<std::size_t>(width) + 7) / 8, 0);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    PictureBytes compressed;
    std::uint8_t buffer[1 << 16];
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = const_cast<std::uint8_t*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return png;
}

} // namespace tessavane::testing

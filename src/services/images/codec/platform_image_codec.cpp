/*
 * Turns encoded pictures into bitmaps no larger than asked, and bitmaps into resized bitmaps or
 * encoded data. A decode reads format and size from the bytes, settles the long side, and hands
 * over to the decoder of that format; the WebP and HEIF ones here reserve their memory from the
 * budget before allocating and hold it until they return. Redrawing settles its target size once
 * for both bitmap and JPEG output, and the JPEG route makes rows in bands where the shrink allows
 * it. Exceptions from decoding and redrawing become an empty result.
 */
#include "services/images/codec/platform_image_codec.h"

#include "services/images/codec/area_row_scaler.h"
#include "services/images/codec/area_shrink.h"
#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/images/codec/heif_handle.h"
#include "services/images/codec/platform_image_codec_decoders.h"
#include "services/images/codec/platform_image_codec_encoders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <webp/decode.h>

namespace tessavane::PlatformImageCodec {

namespace Decoders {

PixelSize fitted(PixelSize size, int longSide)
{
    // Never enlarges: a picture already within `longSide` keeps its size.
    const int current = std::max(size.width, size.height);
    if (current <= longSide) {
        return size;
    }
    const double scale = static_cast<double>(longSide) / current;
    // The short side is rounded but kept at 1 or more: 4000 by 3000 fitted to 1000 gives 1000 by
    // 750, while 10000 by 3 gives 0.3, which rounds to 0 and becomes 1. `longSide` must be at
    // least 1, or the clamp's bounds would cross.
    const auto side = [&](int value) { return std::clamp(static_cast<int>(std::lround(value * scale)), 1, longSide); };
    return size.width >= size.height ? PixelSize{longSide, side(size.height)} : PixelSize{side(size.width), longSide};
}

std::int64_t rgbaBytes(std::int64_t width, std::int64_t height)
{
    return width * height * 4;
}

// Expects packed four-byte pixels. `width` and `height` go in as the stored size and come out as
// the shown one, swapped for the orientations that turn the picture by a quarter.
std::vector<std::uint8_t> oriented(std::vector<std::uint8_t> pixels, int& width, int& height, int orientation)
{
    // Orientation 1 is upright, and values outside the EXIF range are treated like it: the buffer
    // passes through without a copy.
    if (orientation < 2 || orientation > 8) {
        return pixels;
    }
    // Kept apart because `width` and `height` may be swapped next, while the mapping and the
    // source offsets need the stored size.
    const int sourceWidth = width;
    const int sourceHeight = height;
    const bool turned = orientation >= 5;
    if (turned) {
        std::swap(width, height);
    }
    // For each result pixel, the source pixel it shows.
    const auto source = [&](int x, int y) -> std::pair<int, int> {
        switch (orientation) {
        case 2:
            return {sourceWidth - 1 - x, y};
        case 3:
            return {sourceWidth - 1 - x, sourceHeight - 1 - y};
        case 4:
            return {x, sourceHeight - 1 - y};
        case 5:
            return {y, x};
        case 6:
            // For a stored picture of 4 by 3 the result is 3 by 4, and its top left pixel shows
            // (0, 2), the stored bottom left: a quarter turn clockwise.
            return {y, sourceHeight - 1 - x};
        case 7:
            return {sourceWidth - 1 - y, sourceHeight - 1 - x};
        // Only orientation 8 gets here, as the test at the top let nothing but 2 to 8 through.
        default:
            return {sourceWidth - 1 - y, x};
        }
    };
    std::vector<std::uint8_t> result(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [fromX, fromY] = source(x, y);
            std::memcpy(&result[(static_cast<std::size_t>(y) * width + x) * 4],
                        &pixels[(static_cast<std::size_t>(fromY) * sourceWidth + fromX) * 4], 4);
        }
    }
    return result;
}

namespace {

// libwebp's working set beside the result: a lossless picture is decoded whole as 32-bit ARGB before it is scaled;
// a lossy one keeps a few macroblock rows, and its alpha plane whole (twice while a lossless alpha decodes).
std::int64_t webpDecoderBytes(const WebPBitstreamFeatures& features)
{
    constexpr std::int64_t overhead = 1 << 20;
    const std::int64_t pixels = std::int64_t{features.width} * features.height;
    constexpr int lossy = 1;
    // A format libwebp reports as neither lossy nor lossless is counted as lossless. At 1000 by
    // 1000, lossless comes to 4,000,000 + 64,000 + 1,048,576 bytes, and lossy without alpha to
    // 256,000 + 1,048,576.
    if (features.format != lossy) {
        return pixels * 4 + std::int64_t{features.width} * 64 + overhead;
    }
    return std::int64_t{features.width} * 256 + (features.has_alpha ? pixels * 2 : 0) + overhead;
}

} // namespace

SharedImageBitmap webp(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) {
        return nullptr;
    }
    const auto size = fitted({config.input.width, config.input.height}, longSide);
    // The limit applies to the scaled size, since that is what gets written; the coded size enters
    // through the reservation instead.
    if (std::int64_t{size.width} * size.height > maximumDecodePixels) {
        return nullptr;
    }
    // Taken before the result buffer is allocated, and given back on every way out, including an
    // exception. The bitmap returned is no longer counted.
    const auto reservation = budget.reserve(webpDecoderBytes(config.input) + rgbaBytes(size.width, size.height));
    if (!reservation) {
        return nullptr;
    }
    const bool hasAlpha = config.input.has_alpha != 0;
    // The decoder scales while it decodes and writes straight into the bitmap's buffer, premultiplied when needed.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgbaBytes(size.width, size.height)));
    config.options.use_scaling = size.width != config.input.width || size.height != config.input.height;
    config.options.scaled_width = size.width;
    config.options.scaled_height = size.height;
    // The colour mode has to agree with the alpha kind given to the bitmap below: MODE_rgbA is the
    // premultiplied one.
    config.output.colorspace = hasAlpha ? MODE_rgbA : MODE_RGBA;
    // The buffer stays owned by `pixels`, so freeing the decoder's output below leaves the pixels
    // in place for the bitmap.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = size.width * 4;
    config.output.u.RGBA.size = pixels.size();
    const bool decoded = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (!decoded) {
        return nullptr;
    }
    return std::make_shared<const ImageBitmap>(
        size.width, size.height, hasAlpha ? BitmapAlpha::premultiplied : BitmapAlpha::opaque, std::move(pixels));
}

SharedImageBitmap heif(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget)
{
    const auto image = HeifPrimaryImage::open(bytes);
    // libheif decodes the coded picture at full size before it can be scaled.
    if (!image || image->width() <= 0 || image->height() <= 0 ||
        std::int64_t{image->width()} * image->height() > maximumDecodePixels) {
        return nullptr;
    }
    const auto size = fitted({image->width(), image->height()}, longSide);
    // Everything this decode holds together: libheif's planes and full-size picture, the scaler's
    // own buffers, and the scaled result.
    const auto reservation =
        budget.reserve(image->decodeWorkingBytes() + AreaRowScaler::workingBytes(image->width(), size.width) +
                       rgbaBytes(size.width, size.height));
    if (!reservation) {
        return nullptr;
    }
    auto decoded = image->decodeRGBA();
    if (!decoded) {
        return nullptr;
    }
    const bool opaque = !image->hasAlpha();
    // Fitted again from the size actually decoded, as the earlier one came from the container's
    // handle and served the reservation.
    const auto result = fitted({decoded->width, decoded->height}, longSide);
    // Only an opaque picture may skip the scaler. Decoded alpha is straight while a bitmap's is
    // premultiplied, so a picture with alpha goes through it even at unchanged size.
    if (opaque && result == PixelSize{decoded->width, decoded->height}) {
        // Already the bitmap's layout: the decoded pixels become it without another copy of a whole photo.
        return std::make_shared<const ImageBitmap>(decoded->width, decoded->height, BitmapAlpha::opaque,
                                                   std::move(decoded->pixels));
    }
    AreaRowScaler scaler(decoded->width, decoded->height, result.width, result.height, !opaque);
    for (int y = 0; y < decoded->height; ++y) {
        // `rgbaBytes` of the width and `y` rows is the byte offset of row `y`: at width 100, row 2
        // starts at byte 800.
        scaler.addRow(&decoded->pixels[static_cast<std::size_t>(rgbaBytes(decoded->width, y))]);
    }
    return std::make_shared<const ImageBitmap>(
        result.width, result.height, opaque ? BitmapAlpha::opaque : BitmapAlpha::premultiplied, scaler.takePixels());
}

} // namespace Decoders

namespace {

// The long side a decode of `size` delivers for `maxPixel`: never larger than the picture, never below 1.
std::optional<int> targetLongSide(PixelSize size, double maxPixel)
{
    // The finite test also stops NaN, which would pass `maxPixel < 1` as false.
    if (!std::isfinite(maxPixel) || maxPixel < 1) {
        return std::nullopt;
    }
    const int longSide = std::max(size.width, size.height);
    // Compared before the cast, so a huge `maxPixel` never has to fit an int: for a long side of
    // 4000, 1024.7 gives 1024 and 1e12 gives 4000.
    return maxPixel >= longSide ? longSide : static_cast<int>(std::floor(maxPixel));
}

bool withinDecodeLimit(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width * height <= maximumDecodePixels;
}

int jpegQualityOf(double quality)
{
    // 0.8 becomes 80 and 1.7 is held at 100; NaN and infinities give full quality.
    return std::isfinite(quality) ? std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100) : 100;
}

// The size `redraw` draws for the sides asked, or none where it draws nothing.
std::optional<cv::Size> redrawSize(double width, double height)
{
    constexpr double largestSide = maximumOrientedPixel * 4.0;
    // An upper bound on each side comes before the casts, since converting a double too large for
    // an int is undefined.
    if (!std::isfinite(width) || !std::isfinite(height) || width > largestSide || height > largestSide) {
        return std::nullopt;
    }
    // A side of 0.3 rounds to 0 and is drawn as 1, so the bitmap's minimum size holds.
    const int targetWidth = std::max(1, static_cast<int>(std::round(width)));
    const int targetHeight = std::max(1, static_cast<int>(std::round(height)));
    if (!withinDecodeLimit(targetWidth, targetHeight)) {
        return std::nullopt;
    }
    return cv::Size(targetWidth, targetHeight);
}

} // namespace

SharedImageBitmap thumbnail(std::span<const std::uint8_t> bytes, double maxPixel)
{
    return thumbnail(bytes, maxPixel, DecodeMemoryBudget::shared());
}

SharedImageBitmap thumbnail(std::span<const std::uint8_t> bytes, double maxPixel, DecodeMemoryBudget& budget)
{
    const auto kind = format(bytes);
    const auto size = pixelSize(bytes);
    if (!kind || !size) {
        return nullptr;
    }
    const auto longSide = targetLongSide(*size, maxPixel);
    if (!longSide) {
        return nullptr;
    }
    // When the WebP or HEIF decoder throws, unwinding destroys its reservation, so other waiting
    // decodes can go on.
    try {
        switch (*kind) {
        case ImageFormat::jpeg:
            return Decoders::jpeg(bytes, *longSide, budget);
        case ImageFormat::png:
            return Decoders::png(bytes, *longSide, budget);
        case ImageFormat::webp:
            return Decoders::webp(bytes, *longSide, budget);
        case ImageFormat::heif:
            return Decoders::heif(bytes, *longSide, budget);
        }
    } catch (const std::exception&) {
        // Allocation failures and OpenCV's errors alike.
    }
    return nullptr;
}

SharedImageBitmap orientedImage(std::span<const std::uint8_t> bytes)
{
    return thumbnail(bytes, maximumOrientedPixel);
}

std::optional<Bytes> jpegData(const ImageBitmap& bitmap, double quality)
{
    return Encoders::jpeg(bitmap, jpegQualityOf(quality));
}

std::optional<Bytes> pngData(const ImageBitmap& bitmap)
{
    return Encoders::png(bitmap);
}

SharedImageBitmap redraw(const ImageBitmap& bitmap, double width, double height)
{
    const auto size = redrawSize(width, height);
    if (!size) {
        return nullptr;
    }
    const int targetWidth = size->width;
    const int targetHeight = size->height;
    try {
        const cv::Mat source = bitmapPixelMatrix(bitmap);
        // Both sides must be no larger than the bitmap's. From 100 by 100 to 50 by 200 one side
        // grows, so the whole redraw is linear.
        const bool shrinking = targetWidth <= bitmap.width() && targetHeight <= bitmap.height();
        // Drawn straight into the bitmap's own buffer.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Decoders::rgbaBytes(targetWidth, targetHeight)));
        // Matches the target's size and type exactly, so cv::resize keeps this memory; were it to
        // allocate its own, `pixels` would stay all zero.
        cv::Mat scaled(targetHeight, targetWidth, CV_8UC4, pixels.data());
        if (shrinking) {
            AreaShrink::resize(source, scaled, scaled.size());
        } else {
            cv::resize(source, scaled, scaled.size(), 0, 0, cv::INTER_LINEAR);
        }
        // The alpha kind carries over because scaling mixes all four channels with the same
        // weights, which is right for premultiplied colours.
        return std::make_shared<const ImageBitmap>(targetWidth, targetHeight, bitmap.alpha(), std::move(pixels));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::optional<Bytes> redrawnJPEGData(const ImageBitmap& bitmap, double width, double height, double quality)
{
    const auto size = redrawSize(width, height);
    if (!size) {
        return std::nullopt;
    }
    try {
        const cv::Mat source = bitmapPixelMatrix(bitmap);
        // Enlargements and whole-number factors cannot be made in bands, so they are redrawn whole
        // and then encoded.
        if (!AreaShrink::shrinksInBands(source, *size)) {
            const auto redrawn = redraw(bitmap, width, height);
            return redrawn ? jpegData(*redrawn, quality) : std::nullopt;
        }
        AreaShrink::BandShrink shrink(source, *size);
        return Encoders::jpegOfRows(size->width, size->height, jpegQualityOf(quality),
                                    [&](int first, int count, std::uint8_t* rows) {
                                        // The band is a header over the encoder's row buffer, so
                                        // the shrink writes there directly: `first` 16 and `count`
                                        // 8 ask for result rows 16 to 23. Rows have to be asked
                                        // for in order, as `BandShrink` requires.
                                        cv::Mat band(count, size->width, CV_8UC4, rows);
                                        shrink.rows(first, band);
                                    });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

SharedImageBitmap visionReadyImage(std::span<const std::uint8_t> bytes, int minimumDimension)
{
    const auto image = orientedImage(bytes);
    // Measured on the decoded bitmap, after any reduction to `maximumOrientedPixel`, not on the
    // size stored in the file.
    if (!image || image->width() < minimumDimension || image->height() < minimumDimension) {
        return nullptr;
    }
    if (image->alpha() == BitmapAlpha::opaque) {
        return image;
    }
    try {
        // Over black: premultiplied colours stay as they are, coverage becomes full.
        std::vector<std::uint8_t> pixels(image->pixels().begin(), image->pixels().end());
        // A premultiplied pixel (64, 0, 0, 128) becomes (64, 0, 0, 255). Black adds nothing to the
        // colours, so only alpha changes. The work is done on a copy, as the shared bitmap is
        // immutable.
        for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
            pixels[alpha] = 255;
        }
        return std::make_shared<const ImageBitmap>(image->width(), image->height(), BitmapAlpha::opaque,
                                                   std::move(pixels));
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace tessavane::PlatformImageCodec

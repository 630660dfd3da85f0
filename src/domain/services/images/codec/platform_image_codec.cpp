/*
 * Decodes JPEG, PNG, WebP and HEIF bytes into 8-bit RGBA bitmaps of a bounded size, and encodes
 * bitmaps as JPEG or PNG. thumbnail finds the format and size, works out the target long side and
 * hands over to one decoder per format; orientedImage and visionReadyImage build on it. Bitmaps
 * with alpha carry premultiplied colours, the others are marked opaque. The decoders compare a
 * pixel count with the limit before decoding. Failures, OpenCV exceptions among them, come back as
 * null or an empty optional.
 */
#include "domain/services/images/codec/platform_image_codec.h"

#include "domain/services/images/codec/heif_handle.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <webp/decode.h>

namespace tessavane::PlatformImageCodec {
namespace {

// The long side a decode of `size` delivers for `maxPixel`: never larger than the picture, never below 1.
std::optional<int> targetLongSide(PixelSize size, double maxPixel)
{
    // NaN and both infinities are refused, so infinity does not mean full size.
    if (!std::isfinite(maxPixel) || maxPixel < 1) {
        return std::nullopt;
    }
    const int longSide = std::max(size.width, size.height);
    // For a picture of 4000 by 3000, a limit of 1024.7 gives 1024 and a limit of 5000 gives 4000.
    return maxPixel >= longSide ? longSide : static_cast<int>(std::floor(maxPixel));
}

// Shrinks to the given long side and keeps the proportions; a size that already fits is returned
// unchanged. 4000 by 3000 fitted to 1024 has a scale of 0.256 and becomes 1024 by 768. The clamp
// keeps very thin pictures at one pixel: 4000 by 1 becomes 1024 by 1, not 1024 by 0.
cv::Size fitted(cv::Size size, int longSide)
{
    const int current = std::max(size.width, size.height);
    if (current <= longSide) {
        return size;
    }
    const double scale = static_cast<double>(longSide) / current;
    const auto side = [&](int value) { return std::clamp(static_cast<int>(std::lround(value * scale)), 1, longSide); };
    return size.width >= size.height ? cv::Size(longSide, side(size.height)) : cv::Size(side(size.width), longSide);
}

// Area averaging where many source pixels meet in one; for gentler reductions (all that remains after a reduced JPEG
// decode) bilinear gives the same picture many times faster.
cv::Mat resized(const cv::Mat& image, cv::Size size)
{
    // Going from 4000 to 1024 counts as strong, since 2048 is below 4000; going from 1500 to 1024
    // does not.
    const bool strong = size.width * 2 < image.cols || size.height * 2 < image.rows;
    cv::Mat scaled;
    cv::resize(image, scaled, size, 0, 0, strong ? cv::INTER_AREA : cv::INTER_LINEAR);
    return scaled;
}

bool withinDecodeLimit(std::int64_t width, std::int64_t height)
{
    // The product is formed in 64 bits, so two sides that fit in an int cannot overflow it.
    return width > 0 && height > 0 && width * height <= maximumDecodePixels;
}

// RGBA (straight alpha when `alpha` is premultiplied-to-be, else opaque) scaled to `longSide`, as a bitmap.
SharedImageBitmap bitmapFromRGBA(cv::Mat rgba, BitmapAlpha alpha, int longSide)
{
    if (alpha == BitmapAlpha::premultiplied) {
        // Premultiplied before scaling, so transparent pixels do not bleed their colour into their neighbours.
        cv::cvtColor(rgba, rgba, cv::COLOR_RGBA2mRGBA);
    }
    const auto size = fitted(rgba.size(), longSide);
    if (size != rgba.size()) {
        rgba = resized(rgba, size);
    }
    // The copy below takes everything between datastart and dataend, which is exactly the picture
    // only when the rows lie without gaps. A clone packs them.
    if (!rgba.isContinuous()) {
        rgba = rgba.clone();
    }
    std::vector<std::uint8_t> pixels(rgba.datastart, rgba.dataend);
    return std::make_shared<const ImageBitmap>(rgba.cols, rgba.rows, alpha, std::move(pixels));
}

// OpenCV's B, G, R (and A) in any depth, as 8-bit RGBA.
std::optional<std::pair<cv::Mat, BitmapAlpha>> rgbaFromOpenCV(cv::Mat image)
{
    if (image.empty()) {
        return std::nullopt;
    }
    if (image.depth() == CV_16U) {
        // Maps the full 16-bit range onto 8 bits: 65535 / 257 is 255.
        image.convertTo(image, CV_8U, 1.0 / 257.0);
    } else if (image.depth() != CV_8U) {
        return std::nullopt;
    }
    cv::Mat rgba;
    switch (image.channels()) {
    case 1:
        cv::cvtColor(image, rgba, cv::COLOR_GRAY2RGBA);
        return std::pair{rgba, BitmapAlpha::opaque};
    case 3:
        cv::cvtColor(image, rgba, cv::COLOR_BGR2RGBA);
        return std::pair{rgba, BitmapAlpha::opaque};
    case 4:
        cv::cvtColor(image, rgba, cv::COLOR_BGRA2RGBA);
        // The colours are still straight here. The tag tells bitmapFromRGBA to multiply them, so
        // this pair must pass through it before it becomes a bitmap.
        return std::pair{rgba, BitmapAlpha::premultiplied};
    default:
        return std::nullopt;
    }
}

// A one-row view of the bytes without a copy. The cast is needed because cv::Mat takes no const
// pointer; the view is for reading only and must not outlive the bytes.
cv::Mat wrapped(std::span<const std::uint8_t> bytes)
{
    return cv::Mat(1, static_cast<int>(bytes.size()), CV_8U, const_cast<std::uint8_t*>(bytes.data()));
}

SharedImageBitmap decodeJPEG(std::span<const std::uint8_t> bytes, PixelSize size, int longSide)
{
    // The decoder's own reduction (1/2, 1/4, 1/8) as far as it keeps the long side at or above the target.
    int reduction = 8;
    const int stored = std::max(size.width, size.height);
    // Rounds up when dividing. For a stored side of 4000 and a target of 1024, 8 gives 500 and 4
    // gives 1000, both too small, so 2 with 2000 is used and the rest is scaled afterwards.
    while (reduction > 1 && (stored + reduction - 1) / reduction < longSide) {
        reduction /= 2;
    }
    const std::int64_t width = (size.width + reduction - 1) / reduction;
    const std::int64_t height = (size.height + reduction - 1) / reduction;
    // The limit applies to the reduced size, so a photo too large to decode in full can still
    // yield a thumbnail.
    if (!withinDecodeLimit(width, height)) {
        return nullptr;
    }
    // Indexed by reduction minus one: 1, 2, 4 and 8 use slots 0, 1, 3 and 7. The zeros only fill
    // slots that no reduction reaches.
    static constexpr int flags[] = {
        cv::IMREAD_COLOR,          cv::IMREAD_REDUCED_COLOR_2, 0, cv::IMREAD_REDUCED_COLOR_4, 0, 0, 0,
        cv::IMREAD_REDUCED_COLOR_8};
    // Without IMREAD_IGNORE_ORIENTATION OpenCV turns the picture upright by its EXIF orientation.
    cv::Mat bgr = cv::imdecode(wrapped(bytes), flags[reduction - 1]);
    if (bgr.empty()) {
        return nullptr;
    }
    // Measured on the decoded picture because the EXIF turn may have swapped width and height.
    // Scaling three channels here is less work than four later, and bitmapFromRGBA then finds
    // nothing left to scale.
    const auto scaledSize = fitted(bgr.size(), longSide);
    if (scaledSize != bgr.size()) {
        bgr = resized(bgr, scaledSize);
    }
    const auto rgba = rgbaFromOpenCV(bgr);
    return rgba ? bitmapFromRGBA(rgba->first, rgba->second, longSide) : nullptr;
}

SharedImageBitmap decodePNG(std::span<const std::uint8_t> bytes, PixelSize size, int longSide)
{
    // PNG has no reduced decode: the whole picture is allocated, so its declared size is checked first.
    if (!withinDecodeLimit(size.width, size.height)) {
        return nullptr;
    }
    // IMREAD_UNCHANGED keeps the alpha channel and 16-bit samples, which rgbaFromOpenCV then sorts
    // out.
    const auto rgba = rgbaFromOpenCV(cv::imdecode(wrapped(bytes), cv::IMREAD_UNCHANGED));
    return rgba ? bitmapFromRGBA(rgba->first, rgba->second, longSide) : nullptr;
}

SharedImageBitmap decodeWebP(std::span<const std::uint8_t> bytes, int longSide)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) {
        return nullptr;
    }
    const cv::Size size = fitted(cv::Size(config.input.width, config.input.height), longSide);
    // Checks the scaled size, since that is what the output buffer has to hold.
    if (!withinDecodeLimit(size.width, size.height)) {
        return nullptr;
    }
    const bool hasAlpha = config.input.has_alpha != 0;
    // The decoder scales while it decodes and writes straight into the bitmap's buffer, premultiplied when needed.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4);
    config.options.use_scaling = size.width != config.input.width || size.height != config.input.height;
    config.options.scaled_width = size.width;
    config.options.scaled_height = size.height;
    config.output.colorspace = hasAlpha ? MODE_rgbA : MODE_RGBA;
    // Makes libwebp write into pixels without owning it, so WebPFreeDecBuffer leaves the vector
    // alone. The vector must not be resized between taking its address and the end of the decode.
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

SharedImageBitmap decodeHEIF(std::span<const std::uint8_t> bytes, int longSide)
{
    const auto image = HeifPrimaryImage::open(bytes);
    // libheif decodes the coded picture at full size before it can be scaled.
    if (!image || !withinDecodeLimit(image->width(), image->height())) {
        return nullptr;
    }
    auto decoded = image->decodeRGBA();
    if (!decoded) {
        return nullptr;
    }
    const bool opaque = !image->hasAlpha();
    // The shortcut needs both conditions: alpha would still have to be multiplied in, and a larger
    // picture would still have to be scaled.
    if (opaque &&
        fitted(cv::Size(decoded->width, decoded->height), longSide) == cv::Size(decoded->width, decoded->height)) {
        // Already the bitmap's layout: the decoded pixels become it without another copy of a whole photo.
        return std::make_shared<const ImageBitmap>(decoded->width, decoded->height, BitmapAlpha::opaque,
                                                   std::move(decoded->pixels));
    }
    // Borrows the decoded pixels, which stay alive until bitmapFromRGBA has copied its result into
    // a vector of its own.
    const cv::Mat rgba(decoded->height, decoded->width, CV_8UC4, decoded->pixels.data());
    return bitmapFromRGBA(rgba, opaque ? BitmapAlpha::opaque : BitmapAlpha::premultiplied, longSide);
}

cv::Mat wrapped(const ImageBitmap& bitmap)
{
    return cv::Mat(bitmap.height(), bitmap.width(), CV_8UC4, const_cast<std::uint8_t*>(bitmap.pixels().data()));
}

std::optional<Bytes> encoded(const char* extension, const cv::Mat& image, const std::vector<int>& parameters)
{
    Bytes bytes;
    // An encoder that reports success but writes no bytes counts as a failure too.
    if (!cv::imencode(extension, image, bytes, parameters) || bytes.empty()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

SharedImageBitmap thumbnail(std::span<const std::uint8_t> bytes, double maxPixel)
{
    const auto kind = format(bytes);
    const auto size = pixelSize(bytes);
    if (!kind || !size) {
        return nullptr;
    }
    // The size is passed on for JPEG and PNG only; the WebP and HEIF decoders read it again
    // through their own libraries.
    const auto longSide = targetLongSide(*size, maxPixel);
    if (!longSide) {
        return nullptr;
    }
    try {
        switch (*kind) {
        case ImageFormat::jpeg:
            return decodeJPEG(bytes, *size, *longSide);
        case ImageFormat::png:
            return decodePNG(bytes, *size, *longSide);
        case ImageFormat::webp:
            return decodeWebP(bytes, *longSide);
        case ImageFormat::heif:
            return decodeHEIF(bytes, *longSide);
        }
    } catch (const std::exception&) {
        // OpenCV's errors and allocation failures alike.
    }
    return nullptr;
}

SharedImageBitmap orientedImage(std::span<const std::uint8_t> bytes)
{
    return thumbnail(bytes, maximumOrientedPixel);
}

std::optional<Bytes> jpegData(const ImageBitmap& bitmap, double quality)
{
    // Quality is a fraction: 0.85 gives 85, and 1.5 gives 150, which is clamped to 100. NaN or
    // infinity falls back to 100.
    const int jpegQuality =
        std::isfinite(quality) ? std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100) : 100;
    try {
        // Premultiplied colours are the picture over black, which is what dropping the alpha leaves.
        cv::Mat bgr;
        cv::cvtColor(wrapped(bitmap), bgr, cv::COLOR_RGBA2BGR);
        return encoded(".jpg", bgr, {cv::IMWRITE_JPEG_QUALITY, jpegQuality});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Bytes> pngData(const ImageBitmap& bitmap)
{
    try {
        cv::Mat converted;
        if (bitmap.alpha() == BitmapAlpha::opaque) {
            // An opaque picture is written with three channels, leaving out an alpha that carries
            // nothing.
            cv::cvtColor(wrapped(bitmap), converted, cv::COLOR_RGBA2BGR);
        } else {
            cv::Mat straight;
            // PNG stores straight alpha, so the multiplication is undone first; written as they
            // are, half-transparent colours would come out too dark.
            cv::cvtColor(wrapped(bitmap), straight, cv::COLOR_mRGBA2RGBA);
            cv::cvtColor(straight, converted, cv::COLOR_RGBA2BGRA);
        }
        return encoded(".png", converted, {});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Stretches to exactly the requested size, enlarging if asked, and does not keep the proportions.
// The alpha kind carries over, since premultiplied colours can be interpolated directly.
SharedImageBitmap redraw(const ImageBitmap& bitmap, double width, double height)
{
    constexpr double largestSide = maximumOrientedPixel * 4.0;
    // Tested before the conversion to int, which is undefined for NaN or for values an int cannot
    // hold.
    if (!std::isfinite(width) || !std::isfinite(height) || width > largestSide || height > largestSide) {
        return nullptr;
    }
    // A side of 0.3 rounds to 0 and is raised to 1, so the target is never empty.
    const int targetWidth = std::max(1, static_cast<int>(std::round(width)));
    const int targetHeight = std::max(1, static_cast<int>(std::round(height)));
    if (!withinDecodeLimit(targetWidth, targetHeight)) {
        return nullptr;
    }
    try {
        const cv::Mat source = wrapped(bitmap);
        // Area averaging is used only when neither side grows; if one side grows, the whole
        // picture is interpolated bilinearly.
        const bool shrinking = targetWidth <= bitmap.width() && targetHeight <= bitmap.height();
        cv::Mat scaled;
        cv::resize(source, scaled, cv::Size(targetWidth, targetHeight), 0, 0,
                   shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
        // resize allocates this matrix itself, so its rows are contiguous and the range holds the
        // pixels and nothing else.
        std::vector<std::uint8_t> pixels(scaled.datastart, scaled.dataend);
        return std::make_shared<const ImageBitmap>(targetWidth, targetHeight, bitmap.alpha(), std::move(pixels));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Gives an opaque picture whose sides both reach the minimum; nothing is enlarged to get there.
// With a minimum of 300, a picture of 1200 by 250 yields null.
SharedImageBitmap visionReadyImage(std::span<const std::uint8_t> bytes, int minimumDimension)
{
    const auto image = orientedImage(bytes);
    if (!image || image->width() < minimumDimension || image->height() < minimumDimension) {
        return nullptr;
    }
    if (image->alpha() == BitmapAlpha::opaque) {
        // Shared as it is, without copying the pixels.
        return image;
    }
    try {
        // Over black: premultiplied colours stay as they are, coverage becomes full.
        std::vector<std::uint8_t> pixels(image->pixels().begin(), image->pixels().end());
        // Alpha is the fourth byte of each pixel. Half-covered red, stored as 128, 0, 0, 128,
        // becomes 128, 0, 0, 255, the dark red it shows over black.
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

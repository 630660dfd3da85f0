#pragma once

#include "services/images/codec/decode_memory_budget.h"
#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tessavane {

// The one place where encoded image bytes become bitmaps and back: JPEG and PNG through OpenCV, WebP through
// libwebp, HEIF/HEIC through libheif. Stateless and safe from any thread. Nothing throws and nothing is logged: every
// failure is an empty result (none, a null bitmap or false).
namespace PlatformImageCodec {

using Bytes = std::vector<std::uint8_t>;

enum class ImageFormat { jpeg, png, webp, heif };

struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The long side of every oriented decode.
inline constexpr int maximumOrientedPixel = 8192;
// The most pixels a decoder is given to work through (a 16384 × 8192 picture; for JPEG the size it decodes at, after
// its own reduction), and the largest redraw. Checked against the header before any pixel is decoded, so a small
// file declaring a huge picture is refused cheaply.
inline constexpr std::int64_t maximumDecodePixels = std::int64_t{16384} * 8192;

// Which of the four formats the bytes start like; none for anything else.
std::optional<ImageFormat> format(std::span<const std::uint8_t> bytes);
// Width and height declared by the header, read without decoding pixels (JPEG: the frame header; PNG: IHDR; WebP:
// its bitstream header; HEIF: libheif's primary image, its rotation applied). Both are positive, or none.
std::optional<PixelSize> pixelSize(std::span<const std::uint8_t> bytes);
// `pixelSize` of a file from its header: a short prefix, then (for JPEG) the segment headers alone; the whole file
// is read only for a HEIF whose boxes come late. None for a missing or unreadable file.
std::optional<PixelSize> pixelSizeOfFile(const std::filesystem::path& file);
// The file is an image whose header declares a positive width and height; no pixels are decoded.
bool isValidImageFile(const std::filesystem::path& file);
// The EXIF orientation (1...8) a JPEG declares in its first APP1 segment; none for other formats, a missing tag or a
// value outside 1...8. No pixels are decoded.
std::optional<int> exifOrientation(std::span<const std::uint8_t> bytes);

// The first picture upright (EXIF orientation for JPEG; libheif applies HEIF's own), its long side at most
// `maxPixel` (fractions cut, never enlarged). JPEG and PNG rows are shrunk as they are decoded, WebP is scaled by its
// decoder, HEIF decodes whole first. Each decode first reserves its working set, counted from the header (libjpeg's
// coefficients of a multi-scan JPEG, libwebp's whole picture of a lossless WebP, libheif's planes, the rows and the
// result), from `budget` (the process's shared one unless given), waiting while other decodes hold it; a picture
// that could never fit it is refused, as is one past `maximumDecodePixels`. At most 512 MiB are held by all decodes
// together. Null for undecodable bytes or a `maxPixel` below 1 or not finite.
SharedImageBitmap thumbnail(std::span<const std::uint8_t> bytes, double maxPixel);
SharedImageBitmap thumbnail(std::span<const std::uint8_t> bytes, double maxPixel, DecodeMemoryBudget& budget);
// `thumbnail` of a file's bytes; null when the file cannot be read.
SharedImageBitmap thumbnailOfFile(const std::filesystem::path& file, double maxPixel);
// `thumbnail` at `maximumOrientedPixel`.
SharedImageBitmap orientedImage(std::span<const std::uint8_t> bytes);

// Baseline JPEG at `quality` (0...1, clamped); alpha is dropped (the premultiplied colours, as over black).
std::optional<Bytes> jpegData(const ImageBitmap& bitmap, double quality);
// PNG; a bitmap with alpha keeps it (un-premultiplied as PNG stores it).
std::optional<Bytes> pngData(const ImageBitmap& bitmap);

// The bitmap scaled to exactly width × height (aspect not kept); each side rounded half away from zero and at least
// 1. Keeps the alpha kind. Null for a side that is not finite or above `maximumOrientedPixel` × 4, or a result
// beyond `maximumDecodePixels`.
SharedImageBitmap redraw(const ImageBitmap& bitmap, double width, double height);
// `jpegData` of `redraw`, byte for byte; a shrink is drawn and encoded a few rows at a time, without the whole redrawn
// picture. None where either gives none.
std::optional<Bytes> redrawnJPEGData(const ImageBitmap& bitmap, double width, double height, double quality);
// The upright picture at its own size (long side at most `maximumOrientedPixel`) made opaque, for the recognition
// steps; null when either side is below `minimumDimension` or the bytes do not decode.
SharedImageBitmap visionReadyImage(std::span<const std::uint8_t> bytes, int minimumDimension);

} // namespace PlatformImageCodec

} // namespace tessavane

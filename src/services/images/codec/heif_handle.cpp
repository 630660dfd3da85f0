/*
 * Opens a HEIF container held in memory and turns its primary picture into tightly packed 8-bit
 * RGBA. Opening checks the file type, parses the container and keeps a context and a handle, which
 * the size, alpha and decode calls then query. Decoding has two paths: 8-bit pictures without
 * alpha leave libheif as YCbCr planes and pass through fixed-point tables built from the picture's
 * own matrix and range, while the others, and planes the converter refuses, are converted to RGBA
 * by libheif. Failure comes back as an empty optional.
 */
#include "services/images/codec/heif_handle.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <libheif/heif.h>

namespace tessavane {
namespace {

using HeifImageOwner = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// Fixed-point tables of one YCbCr matrix (16 fractional bits): each channel's share of R, G and B by sample value.
struct HeifYCbCrTables {
    // Unlike the chroma tables, this one also carries the rounding half, so each channel's sum is
    // rounded exactly once.
    std::array<std::int32_t, 256> luma{};
    std::array<std::int32_t, 256> redFromCr{};
    std::array<std::int32_t, 256> greenFromCb{};
    std::array<std::int32_t, 256> greenFromCr{};
    std::array<std::int32_t, 256> blueFromCb{};
};

// Kr and Kb of the matrices a photo carries; none for those (GBR, YCgCo, ICtCp...) left to libheif.
std::optional<std::pair<double, double>> heifLumaWeights(int matrix)
{
    switch (matrix) {
    case heif_matrix_coefficients_ITU_R_BT_709_5:
        return std::pair{0.2126, 0.0722};
    case heif_matrix_coefficients_US_FCC_T47:
        return std::pair{0.30, 0.11};
    // A picture that leaves its matrix unspecified is treated as BT.601, the same weights as when
    // it has no profile.
    case heif_matrix_coefficients_unspecified:
    case 3:
    case heif_matrix_coefficients_ITU_R_BT_470_6_System_B_G:
    case heif_matrix_coefficients_ITU_R_BT_601_6:
        return std::pair{0.299, 0.114};
    case heif_matrix_coefficients_SMPTE_240M:
        return std::pair{0.212, 0.087};
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
        return std::pair{0.2627, 0.0593};
    default:
        return std::nullopt;
    }
}

// The picture's matrix and range; without a profile, libheif's own defaults (BT.601, full range).
std::optional<HeifYCbCrTables> heifYCbCrTables(const heif_image* image)
{
    // These defaults stand when the profile cannot be read. The profile is libheif's allocation,
    // so the two values are copied out before it is freed.
    int matrix = heif_matrix_coefficients_ITU_R_BT_601_6;
    bool fullRange = true;
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_get_nclx_color_profile(image, &nclx).code == heif_error_Ok && nclx) {
        matrix = nclx->matrix_coefficients;
        fullRange = nclx->full_range_flag != 0;
        heif_nclx_color_profile_free(nclx);
    }
    const auto weights = heifLumaWeights(matrix);
    if (!weights) {
        return std::nullopt;
    }
    const auto [kr, kb] = *weights;
    const double kg = 1 - kr - kb;
    // Limited range keeps luma in 16 to 235 and chroma in 16 to 240, so both are stretched to the
    // full span: luma 235 becomes (235 - 16) * 255 / 219 = 255.
    const double lumaScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double chromaScale = fullRange ? 1.0 : 255.0 / 224.0;
    const auto fixed = [](double value) { return static_cast<std::int32_t>(std::lround(value * 65536)); };
    HeifYCbCrTables tables;
    for (int sample = 0; sample < 256; ++sample) {
        const double luma = fullRange ? sample : (sample - 16) * lumaScale;
        const double chroma = (sample - 128) * chromaScale;
        // 32768 is one half in 16 fractional bits; it turns the truncating shift in
        // `heifClampedByte` into rounding to nearest.
        tables.luma[sample] = fixed(luma) + 32768;
        // Chroma is centred on 128, where all four chroma tables hold 0 and the pixel comes out
        // grey. Full-range BT.601 with luma 100 and Cr 148 gives red 100 + 1.402 * 20 = 128.04,
        // stored as 128.
        tables.redFromCr[sample] = fixed(2 * (1 - kr) * chroma);
        tables.greenFromCb[sample] = fixed(-2 * kb * (1 - kb) / kg * chroma);
        tables.greenFromCr[sample] = fixed(-2 * kr * (1 - kr) / kg * chroma);
        tables.blueFromCb[sample] = fixed(2 * (1 - kb) * chroma);
    }
    return tables;
}

std::uint8_t heifClampedByte(std::int32_t fixed)
{
    // Sums can leave the byte range on both sides, as saturated chroma beside very dark or very
    // light luma does. The shift keeps the sign, so a negative sum is clamped to 0 instead of
    // wrapping.
    return static_cast<std::uint8_t>(std::clamp(fixed >> 16, 0, 255));
}

// YCbCr 4:2:0, 4:2:2 or 4:4:4 of 8-bit samples as opaque RGBA, each chroma sample spread over the pixels it covers (as
// libheif does), in one pass that writes the result straight into its buffer. None for anything else.
std::optional<HeifPrimaryImage::RGBA> heifRGBAFromYCbCr(const heif_image* image)
{
    const auto chroma = heif_image_get_chroma_format(image);
    if (heif_image_get_colorspace(image) != heif_colorspace_YCbCr ||
        (chroma != heif_chroma_420 && chroma != heif_chroma_422 && chroma != heif_chroma_444)) {
        return std::nullopt;
    }
    const auto tables = heifYCbCrTables(image);
    const int width = heif_image_get_width(image, heif_channel_Y);
    const int height = heif_image_get_height(image, heif_channel_Y);
    // The shifts turn a pixel position into a chroma position: 4:2:0 halves both axes, 4:2:2 only
    // the horizontal one, 4:4:4 neither.
    const int xShift = chroma == heif_chroma_444 ? 0 : 1;
    const int yShift = chroma == heif_chroma_420 ? 1 : 0;
    int lumaStride = 0;
    int cbStride = 0;
    int crStride = 0;
    const std::uint8_t* luma = heif_image_get_plane_readonly(image, heif_channel_Y, &lumaStride);
    const std::uint8_t* cb = heif_image_get_plane_readonly(image, heif_channel_Cb, &cbStride);
    const std::uint8_t* cr = heif_image_get_plane_readonly(image, heif_channel_Cr, &crStride);
    // Chroma planes must cover an odd last column or row, hence the rounding up: at width 5 in
    // 4:2:0, pixel 4 reads chroma column 2, so (5 + 1) >> 1 = 3 columns are required. Smaller
    // planes would be read past their end by the loop below.
    if (!tables || !luma || !cb || !cr || width <= 0 || height <= 0 ||
        heif_image_get_width(image, heif_channel_Cb) < ((width + xShift) >> xShift) ||
        heif_image_get_height(image, heif_channel_Cb) < ((height + yShift) >> yShift) ||
        heif_image_get_width(image, heif_channel_Cr) < ((width + xShift) >> xShift) ||
        heif_image_get_height(image, heif_channel_Cr) < ((height + yShift) >> yShift)) {
        return std::nullopt;
    }
    HeifPrimaryImage::RGBA rgba{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        // Rows are found by each plane's own stride, which may be wider than its samples. One byte
        // is read per sample, which is why `convertsItself` admits a picture only when both coded
        // depths are 8.
        const std::uint8_t* lumaRow = luma + static_cast<std::size_t>(y) * lumaStride;
        const std::uint8_t* cbRow = cb + static_cast<std::size_t>(y >> yShift) * cbStride;
        const std::uint8_t* crRow = cr + static_cast<std::size_t>(y >> yShift) * crStride;
        std::uint8_t* out = &rgba.pixels[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, out += 4) {
            const std::int32_t base = tables->luma[lumaRow[x]];
            const std::uint8_t blue = cbRow[x >> xShift];
            const std::uint8_t red = crRow[x >> xShift];
            out[0] = heifClampedByte(base + tables->redFromCr[red]);
            out[1] = heifClampedByte(base + tables->greenFromCb[blue] + tables->greenFromCr[red]);
            out[2] = heifClampedByte(base + tables->blueFromCb[blue]);
            out[3] = 255;
        }
    }
    return rgba;
}

} // namespace

bool HeifPrimaryImage::isSupportedFileType(std::span<const std::uint8_t> bytes)
{
    // The box type sits at bytes 4 to 7 and the major brand after it, up to byte 12. The length
    // test comes first, so an empty or cut-off input is refused before any byte is read.
    if (bytes.size() < 12 || std::memcmp(&bytes[4], "ftyp", 4) != 0) {
        return false;
    }
    // libheif takes the length as an int; a larger size is capped, as a plain cast could turn it
    // negative.
    const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    return heif_check_filetype(bytes.data(), length) == heif_filetype_yes_supported;
}

std::optional<HeifPrimaryImage> HeifPrimaryImage::open(std::span<const std::uint8_t> bytes)
{
    if (!isSupportedFileType(bytes)) {
        return std::nullopt;
    }
    HeifPrimaryImage image;
    image.m_context = std::shared_ptr<heif_context>(heif_context_alloc(), heif_context_free);
    if (!image.m_context) {
        return std::nullopt;
    }
    if (heif_context_read_from_memory_without_copy(image.m_context.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok) {
        return std::nullopt;
    }
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(image.m_context.get(), &handle).code != heif_error_Ok || !handle) {
        return std::nullopt;
    }
    // `m_handle` is declared after `m_context`, so it is destroyed first and the handle is
    // released before this object lets go of the context. Copies of the object share both.
    image.m_handle = std::shared_ptr<heif_image_handle>(handle, heif_image_handle_release);
    return image;
}

int HeifPrimaryImage::width() const
{
    return heif_image_handle_get_width(m_handle.get());
}

int HeifPrimaryImage::height() const
{
    return heif_image_handle_get_height(m_handle.get());
}

bool HeifPrimaryImage::hasAlpha() const
{
    return heif_image_handle_has_alpha_channel(m_handle.get()) != 0;
}

bool HeifPrimaryImage::convertsItself() const
{
    // Alpha rules the fast path out because the converter writes 255 for every pixel and would
    // lose it.
    return !hasAlpha() && heif_image_handle_get_luma_bits_per_pixel(m_handle.get()) == 8 &&
           heif_image_handle_get_chroma_bits_per_pixel(m_handle.get()) == 8;
}

std::int64_t HeifPrimaryImage::decodeWorkingBytes() const
{
    // Widened before multiplying, so large sides cannot overflow an int; negative sides count as
    // 0.
    const std::int64_t pixels = std::int64_t{std::max(0, width())} * std::max(0, height());
    const std::int64_t sampleBytes = heif_image_handle_get_luma_bits_per_pixel(m_handle.get()) > 8 ? 2 : 1;
    // Three full planes at most (4:4:4), an alpha plane, and the RGBA result: libheif's and its copy when libheif
    // converts, ours alone otherwise.
    const std::int64_t planes = 3 * sampleBytes + (hasAlpha() ? sampleBytes : 0);
    // An 8-bit picture of 4000 by 3000 without alpha counts 3 + 4 = 7 bytes a pixel, 84,000,000 in
    // all; with alpha it counts 4 + 8 = 12.
    return pixels * (planes + (convertsItself() ? 4 : 8));
}

std::optional<HeifPrimaryImage::RGBA> HeifPrimaryImage::decodeRGBA() const
{
    // libheif's own colour conversion takes about a third of a photo's decode; the common case (8-bit YCbCr
    // without alpha, judged by the coded depths) is converted here in a fraction of that, anything else is left to
    // libheif.
    if (convertsItself()) {
        heif_image* native = nullptr;
        // 4:2:0 is what cameras code, so libheif hands the decoder's planes over without converting them.
        if (heif_decode_image(m_handle.get(), &native, heif_colorspace_YCbCr, heif_chroma_420, nullptr).code !=
                heif_error_Ok ||
            !native) {
            // A decode that fails ends here; only planes that were decoded but cannot be converted
            // go on to libheif's conversion.
            return std::nullopt;
        }
        const HeifImageOwner owner(native, heif_image_release);
        // None comes back for a matrix without weights here, or for an unexpected layout. `owner`
        // then frees the planes at the end of this block, before the second decode starts.
        if (auto converted = heifRGBAFromYCbCr(native)) {
            return converted;
        }
    }
    return decodeWithLibheifConversion();
}

std::optional<HeifPrimaryImage::RGBA> HeifPrimaryImage::decodeWithLibheifConversion() const
{
    heif_image* decoded = nullptr;
    // Default options: libheif applies the container's rotation and mirroring itself.
    if (heif_decode_image(m_handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
            heif_error_Ok ||
        !decoded) {
        return std::nullopt;
    }
    const HeifImageOwner owner(decoded, heif_image_release);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    // A stride shorter than a row would make the copy below run into the next row and, at the last
    // one, past the plane.
    if (!plane || width <= 0 || height <= 0 || stride < width * 4) {
        return std::nullopt;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    // Copied row by row because the plane's rows may be padded, while `RGBA` promises rows without
    // padding.
    for (int row = 0; row < height; ++row) {
        std::memcpy(&pixels[row * rowBytes], plane + static_cast<std::size_t>(row) * stride, rowBytes);
    }
    return RGBA{width, height, std::move(pixels)};
}

} // namespace tessavane

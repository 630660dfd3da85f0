/*
 * Wraps libheif to check, open and decode the primary image of a HEIF file held in memory. open
 * runs the type check and then gives the object a shared context and image handle; the size, alpha
 * and decode calls rely on both and are meant for an opened image. Failures are reported as an
 * empty optional.
 */
#include "domain/services/images/codec/heif_handle.h"

#include <climits>
#include <cstring>
#include <libheif/heif.h>

namespace tessavane {

bool HeifPrimaryImage::isSupportedFileType(std::span<const std::uint8_t> bytes)
{
    // Such a file begins with a four-byte box size, the letters "ftyp" and a four-byte brand,
    // twelve bytes in all. The size test comes first so the comparison stays inside the buffer.
    if (bytes.size() < 12 || std::memcmp(&bytes[4], "ftyp", 4) != 0) {
        return false;
    }
    // libheif takes the length as an int, so a longer buffer is capped instead of wrapping to a
    // negative number.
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
    // The context keeps pointing into the caller's bytes, so they must stay alive and unchanged
    // for as long as this image or a copy of it is used, decoding included.
    if (heif_context_read_from_memory_without_copy(image.m_context.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok) {
        return std::nullopt;
    }
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(image.m_context.get(), &handle).code != heif_error_Ok || !handle) {
        return std::nullopt;
    }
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

std::optional<HeifPrimaryImage::RGBA> HeifPrimaryImage::decodeRGBA() const
{
    heif_image* decoded = nullptr;
    // Default options: libheif applies the container's rotation and mirroring itself.
    if (heif_decode_image(m_handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
            heif_error_Ok ||
        !decoded) {
        return std::nullopt;
    }
    // Frees the decoded image on every return below; the pixels are copied out before that.
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> owner(decoded, heif_image_release);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!plane || width <= 0 || height <= 0 || stride < width * 4) {
        return std::nullopt;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Rows are copied one at a time because libheif may pad them. At a width of 100 a row
        // holds 400 bytes; with a stride of 416 the last 16 are left behind.
        std::memcpy(&pixels[row * rowBytes], plane + static_cast<std::size_t>(row) * stride, rowBytes);
    }
    return RGBA{width, height, std::move(pixels)};
}

} // namespace tessavane

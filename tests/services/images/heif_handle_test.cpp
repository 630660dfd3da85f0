/*
 * Compares the RGBA pixels that HeifPrimaryImage produces with those of libheif's own RGB
 * conversion of the same bytes. A helper runs the libheif path from context to handle to decoded
 * image and copies the result into the same RGBA struct. The test then demands equal dimensions
 * and tolerates small differences, limiting both how many bytes differ and by how much.
 */
#include "services/images/codec/heif_handle.h"
#include "services/images/test_pictures.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <memory>

namespace tessavane {
namespace {

// The picture as libheif's own conversion delivers it, R, G, B, A per pixel.
std::optional<HeifPrimaryImage::RGBA> heifHandleLibheifRGBA(const std::vector<std::uint8_t>& bytes)
{
    // Owners are destroyed in reverse order of declaration, so the image and the handle are
    // released before the context, on early returns too.
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_image_handle* handle = nullptr;
    // The context refers to the caller's bytes without copying them, so they must outlive it. The
    // handle is requested just when reading succeeded, because the condition stops at the first
    // failure.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
            heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok) {
        return std::nullopt;
    }
    const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handleOwner(
        handle, heif_image_handle_release);
    heif_image* image = nullptr;
    if (heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok) {
        return std::nullopt;
    }
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> imageOwner(image, heif_image_release);
    HeifPrimaryImage::RGBA rgba;
    rgba.width = heif_image_get_width(image, heif_channel_interleaved);
    rgba.height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    // Rows are copied one at a time because the stride may exceed the visible row. At width 333 a
    // row contributes 1,332 bytes and any padding after it is skipped.
    for (int y = 0; y < rgba.height; ++y) {
        rgba.pixels.insert(rgba.pixels.end(), plane + static_cast<std::size_t>(y) * stride,
                           plane + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(rgba.width) * 4);
    }
    return rgba;
}

TEST(HeifPrimaryImageTest, DecodesToTheColoursOfLibheifsOwnConversion)
{
    // With both dimensions odd, chroma stored at half resolution would have an unpaired last
    // column and row, an edge a conversion can easily get wrong.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"odd-sized pattern", testing::heicPicture(333, 251)},
        {"rendered card", heicCopy(renderCardJPEG(renderedCardDesign(11)), 80)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.empty());
        const auto image = HeifPrimaryImage::open(bytes);
        ASSERT_TRUE(image);
        const auto decoded = image->decodeRGBA();
        const auto reference = heifHandleLibheifRGBA(bytes);
        ASSERT_TRUE(decoded && reference);
        // Fatal checks, because the loop below indexes both buffers by the decoded size and would
        // read past a shorter reference.
        ASSERT_EQ(decoded->width, reference->width);
        ASSERT_EQ(decoded->height, reference->height);
        ASSERT_EQ(decoded->pixels.size(), reference->pixels.size());
        int largest = 0;
        std::size_t apart = 0;
        for (std::size_t index = 0; index < decoded->pixels.size(); ++index) {
            // Byte operands are promoted to int before subtracting, so 3 − 5 gives −2 and a
            // difference of 2 instead of wrapping around.
            const int difference = std::abs(decoded->pixels[index] - reference->pixels[index]);
            largest = std::max(largest, difference);
            // A difference of 1 counts as rounding. For the 333 × 251 pattern, 334,332 bytes are
            // compared, so at most 1,671 of them may be further apart.
            apart += difference > 1 ? 1 : 0;
        }
        // The same colours to rounding; libheif spreads chroma a little differently only along sharp colour edges.
        EXPECT_LT(static_cast<double>(apart) / static_cast<double>(decoded->pixels.size()), 0.005);
        EXPECT_LE(largest, 16);
    }
}

} // namespace
} // namespace tessavane

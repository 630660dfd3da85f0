/*
 * Draws a card design as a catalog picture in JPEG or WebP, and re-encodes any decodable picture
 * as HEIC. Both catalog functions share one path: the card is rendered to PNG, decoded and resized
 * to the fixed catalog size before it is encoded. The HEIC copy starts from encoded bytes instead
 * and keeps their pixel size. A failing WebP or HEIC encoder ends in a std::runtime_error.
 */
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_layers.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <libheif/heif.h>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <webp/encode.h>

namespace tessavane {

namespace {

cv::Mat catalogPictureScaled(const RenderedCardDesign& design)
{
    const cv::Mat render = photoSceneDecoded(renderCardPNG(design));
    cv::Mat picture;
    // Area interpolation averages the source pixels when shrinking, so fine print does not alias.
    cv::resize(render, picture, cv::Size(catalogPictureWidth, catalogPictureHeight), 0, 0, cv::INTER_AREA);
    return picture;
}

} // namespace

Bytes catalogPicture(const RenderedCardDesign& design)
{
    return testing::jpegOf(catalogPictureScaled(design), 92);
}

Bytes catalogArtworkWebP(const RenderedCardDesign& design)
{
    const cv::Mat picture = catalogPictureScaled(design);
    std::uint8_t* output = nullptr;
    const auto size =
        WebPEncodeBGR(picture.data, picture.cols, picture.rows, static_cast<int>(picture.step), 90.0F, &output);
    if (size == 0 || output == nullptr) {
        throw std::runtime_error("the WebP encoder failed");
    }
    // libwebp allocated the buffer, so the bytes are copied out before WebPFree takes it back.
    Bytes webp(output, output + size);
    WebPFree(output);
    return webp;
}

Bytes heicCopy(const Bytes& picture, int quality)
{
    const cv::Mat bgr = photoSceneDecoded(picture);
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        throw std::runtime_error("no HEVC encoder");
    }
    // Declared after the context, so the encoder is released before it.
    const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoderOwner(encoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder, quality);
    heif_image* image = nullptr;
    heif_image_create(bgr.cols, bgr.rows, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> imageOwner(image, heif_image_release);
    heif_image_add_plane(image, heif_channel_interleaved, bgr.cols, bgr.rows, 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // This matrix wraps the image's own plane, whose rows may be padded to the stride. Size and
    // type already match, so cvtColor writes in place; a mismatch would make it allocate elsewhere
    // and leave the plane unfilled.
    cv::Mat rgb(bgr.rows, bgr.cols, CV_8UC3, plane, static_cast<std::size_t>(stride));
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    if (heif_context_encode_image(context.get(), image, encoder, nullptr, nullptr).code != heif_error_Ok) {
        throw std::runtime_error("the HEIC copy does not encode");
    }
    Bytes bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // Appends, so the output may arrive in several pieces; userdata is the Bytes passed to
    // heif_context_write.
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        auto* out = static_cast<Bytes*>(userdata);
        out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) {
        throw std::runtime_error("the HEIC copy does not write");
    }
    return bytes;
}

} // namespace tessavane

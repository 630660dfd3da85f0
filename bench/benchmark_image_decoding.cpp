// Artwork decodes as the card views ask for them (360, 720 and 1200 pixels on the long side) from a card-sized
// picture in each format the application reads, and decoded-cache lookups from one and from eight threads.
#include "ceilings.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/decoded_image_memory_cache.h"
#include "support/encoded_pictures/encoded_pictures.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <webp/encode.h>

namespace {

using namespace tessavane;
using Bytes = std::vector<std::uint8_t>;

// 734 × 1024, the size of large card artwork: blurred noise over a gradient, so encoders work as on a picture.
cv::Mat cardPicture()
{
    cv::Mat noise(1024, 734, CV_8UC3);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(255));
    // The empty kernel size makes OpenCV derive the kernel from the sigma of 3.
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 3);
    cv::Mat gradient(1024, 734, CV_8UC3);
    for (int y = 0; y < gradient.rows; ++y) {
        // Blue rises and red falls down the picture while green stays at 128: row 0 is (0, 128,
        // 255), row 512 is (127, 128, 128) and row 1023 is (254, 128, 1).
        gradient.row(y).setTo(cv::Scalar(y * 255 / 1024, 128, 255 - y * 255 / 1024));
    }
    cv::Mat picture;
    cv::addWeighted(noise, 0.5, gradient, 0.5, 0, picture);
    return picture;
}

Bytes webpEncoded(const cv::Mat& bgr)
{
    std::uint8_t* output = nullptr;
    // A failed encode returns 0 and leaves the output null, so the copy below is empty, and
    // decode() skips an empty picture.
    const auto size = WebPEncodeBGR(bgr.data, bgr.cols, bgr.rows, static_cast<int>(bgr.step), 80, &output);
    Bytes bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

Bytes heicEncoded(const cv::Mat& bgr)
{
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* encoder = nullptr;
    // Without an HEVC encoder in the installed libheif the result is empty, and the HEIC cases are
    // skipped instead of failing.
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        return {};
    }
    heif_encoder_set_lossy_quality(encoder, 60);
    heif_image* image = nullptr;
    heif_image_create(bgr.cols, bgr.rows, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, bgr.cols, bgr.rows, 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    // Copied row by row because libheif chooses the plane's stride, which may exceed the 734 * 3 =
    // 2202 bytes of pixels in a row.
    for (int y = 0; y < rgb.rows; ++y) {
        std::memcpy(plane + y * stride, rgb.ptr(y), static_cast<std::size_t>(rgb.cols) * 3);
    }
    const bool encoded =
        heif_context_encode_image(context.get(), image, encoder, nullptr, nullptr).code == heif_error_Ok;
    // Released before the result is looked at, so a failed encode frees them as well.
    heif_image_release(image);
    heif_encoder_release(encoder);
    Bytes bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // libheif takes a plain C function pointer, so the lambda captures nothing and reaches the
    // vector through userdata. It appends, so output arriving in several pieces would still be
    // joined in order.
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        auto* out = static_cast<Bytes*>(userdata);
        out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    if (!encoded || heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) {
        return {};
    }
    return bytes;
}

// The values index the array in pictureBytes(), so both must keep the same order.
enum Format { webp, jpeg, png, heic };

const Bytes& pictureBytes(Format format)
{
    // Built once, on the first call, with all four formats made from the same picture. decode()
    // calls this ahead of its loop, which keeps the encoding out of the measured time.
    static const auto pictures = [] {
        const auto picture = cardPicture();
        return std::array<Bytes, 4>{webpEncoded(picture), tessavane::testing::jpegOf(picture),
                                    tessavane::testing::pngOf(picture), heicEncoded(picture)};
    }();
    return pictures[format];
}

void decode(benchmark::State& state, Format format)
{
    const auto& bytes = pictureBytes(format);
    if (bytes.empty()) {
        bench::skipCase(state, "this format cannot be encoded here");
        return;
    }
    // The picture's long side is 1024, so 360 and 720 ask for less than it holds and 1200 for
    // more.
    const auto maxPixel = static_cast<double>(state.range(0));
    for (auto _ : state) {
        auto bitmap = PlatformImageCodec::thumbnail(bytes, maxPixel);
        if (!bitmap) {
            bench::failWrongResult(state, "decode failed");
            return;
        }
        benchmark::DoNotOptimize(bitmap);
    }
    state.counters["encoded_bytes"] = static_cast<double>(bytes.size());
}

void BM_DecodeWebP(benchmark::State& state)
{
    decode(state, webp);
}
void BM_DecodeJPEG(benchmark::State& state)
{
    decode(state, jpeg);
}
void BM_DecodePNG(benchmark::State& state)
{
    decode(state, png);
}
void BM_DecodeHEIC(benchmark::State& state)
{
    decode(state, heic);
}
BENCHMARK(BM_DecodeWebP)->Arg(360)->Arg(720)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG)->Arg(360)->Arg(720)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePNG)->Arg(360)->Arg(720)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeHEIC)->Arg(360)->Arg(720)->Arg(1200)->Unit(benchmark::kMillisecond);

// A full cache (64 card pictures at 360 pixels) looked up, one lookup in twelve a miss, with eight threads at once as
// when a grid of card views appears.
DecodedImageMemoryCache& filledCache()
{
    static DecodedImageMemoryCache cache;
    // Initialising a function-local static is thread-safe: when eight threads arrive together, one
    // fills the cache and the others wait until it is done.
    static const bool filled = [] {
        // 258 is 734 * 360 / 1024 rounded, the width at a height of 360. The 64 entries are stored
        // from one shared bitmap of 258 * 360 * 4 = 371,520 bytes.
        const auto bitmap = std::make_shared<const ImageBitmap>(258, 360, BitmapAlpha::opaque,
                                                                Bytes(static_cast<std::size_t>(258) * 360 * 4));
        for (int i = 0; i < 64; ++i) {
            cache.store(bitmap, DecodedImageMemoryCache::cacheKey("Images/Cards/card.tcgdex.sv1-" + std::to_string(i) +
                                                                      "/large.webp",
                                                                  360, MemoryImageDomain::catalogArtwork));
        }
        return true;
    }();
    benchmark::DoNotOptimize(filled);
    return cache;
}

void BM_DecodedCacheLookup(benchmark::State& state)
{
    auto& cache = filledCache();
    std::vector<std::string> keys;
    // These keys must be built exactly as in filledCache(). Numbers 0 to 63 were stored there and
    // 64 to 69 were not, which gives 6 misses in 70 lookups.
    for (int i = 0; i < 70; ++i) {
        keys.push_back(
            DecodedImageMemoryCache::cacheKey("Images/Cards/card.tcgdex.sv1-" + std::to_string(i) + "/large.webp", 360,
                                              MemoryImageDomain::catalogArtwork));
    }
    // Threads start seven keys apart, so they don't ask for the same key in step: thread 0 begins
    // at key 0 and thread 7 at key 49, which meets its first miss after 15 hits.
    std::size_t next = static_cast<std::size_t>(state.thread_index()) * 7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.image(keys[next++ % keys.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall-clock time, so that waiting between the eight threads counts towards the result.
BENCHMARK(BM_DecodedCacheLookup)->Threads(1)->Threads(8)->UseRealTime();

} // namespace

// Small files that declare huge pictures, decoded as the scan queue's preview (160 px) and as the recognition's
// upright picture (8192 px) beside a real 12-megapixel photo: no hostile picture may cost more than the photo's decode
// plus 64 MB. The cost is what the decoder takes beyond the picture it returns: the returned picture is bounded by the
// size asked for and the largest accepted picture, and any picture of the same size, photo or not, returns the same
// pixels (a 16384 x 8192 picture asked for at 8192 px comes out 8192 x 4096, 128 MiB of RGBA whatever its file holds);
// what a hostile file can add is working set. The pictures are made here (tests/support/hostile_pictures.h); the
// photo is a rendered card in a 12 MP camera scene.
// Counters, each the largest of the iterations:
// - file_kb: the picture's size;
// - peak_mb: how far the resident high-water mark rose during one decode;
// - beyond_picture_mb: that rise less the returned picture's own pixels, the decoder's working set at its peak;
// - decoded: 1 when a picture came out, 0 when the codec refused the file;
// - for a hostile picture, photo_peak_mb and photo_beyond_picture_mb: the photo's at the same size, decoded beside it.
#include "case_ceilings.h"
#include "resident_peak_watch.h"
#include "services/images/codec/platform_image_codec.h"
#include "support/hostile_pictures.h"
#include "support/rendered_cards/card_photo_scene.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tessavane;
using Bytes = std::vector<std::uint8_t>;

struct PictureCase {
    const char* name;
    std::function<Bytes()> make;
};

const std::vector<PictureCase>& pictureCases()
{
    static const std::vector<PictureCase> cases = {
        {"Photo12MP", [] { return twelveMegapixelCardPhoto(7); }},
        {"ProgressiveJPEG32768Grey", [] { return testing::progressiveJPEGBomb(32768, 32768, 1); }},
        {"ProgressiveJPEG16384Colour", [] { return testing::progressiveJPEGBomb(16384, 16384, 3); }},
        {"LosslessWebP16383", [] { return testing::losslessWebPBomb(16383, 16383); }},
        {"PNG16384x8192RGBA", [] { return testing::flatPNG({.width = 16384, .height = 8192}); }},
        {"PNG16384x8192RGBA16Bit", [] { return testing::flatPNG({.width = 16384, .height = 8192, .bitDepth = 16}); }},
        // Cut short inside its image data: the codec refuses it from its chunks, before decoding a row.
        {"PNG16384x8192RGBATruncated",
         [] {
             auto bytes = testing::flatPNG({.width = 16384, .height = 8192});
             bytes.resize(bytes.size() * 9 / 10);
             return bytes;
         }},
        {"PNG16384x8192RGBAInterlaced",
         [] { return testing::flatPNG({.width = 16384, .height = 8192, .interlaced = true}); }},
    };
    return cases;
}

// What one decode cost, each figure the largest of the decodes it has seen.
struct DecodeCost {
    double peak = 0;
    double beyondPicture = 0;
    bool decoded = false;

    void add(const bench::ResidentPeakWatch& watch, const ImageBitmap* bitmap)
    {
        const double rise = watch.riseMegabytes();
        const double picture = bitmap ? static_cast<double>(bitmap->pixels().size()) / (1024.0 * 1024.0) : 0.0;
        peak = std::max(peak, rise);
        beyondPicture = std::max(beyondPicture, rise - picture);
        decoded = bitmap != nullptr;
    }
};

void decodeUntimed(const Bytes& bytes, double maxPixel, DecodeCost& cost)
{
    const bench::ResidentPeakWatch watch;
    const auto bitmap = PlatformImageCodec::thumbnail(bytes, maxPixel);
    cost.add(watch, bitmap.get());
}

// A hostile picture's decode beside the photo's at the same size, untimed, in every iteration: what it takes beyond
// its returned picture may rise at most this far above what the photo's takes beyond its own.
constexpr double beyondPhotoMegabytesCeiling = 64;

void decodePicture(benchmark::State& state, const PictureCase& picture, double maxPixel)
{
    const Bytes bytes = picture.make();
    const bool hostile = &picture != &pictureCases().front();
    DecodeCost cost;
    DecodeCost photoCost;
    for (auto _ : state) {
        state.PauseTiming();
        if (hostile) {
            static const Bytes photo = pictureCases().front().make();
            decodeUntimed(photo, maxPixel, photoCost);
        }
        const bench::ResidentPeakWatch watch;
        state.ResumeTiming();
        auto bitmap = PlatformImageCodec::thumbnail(bytes, maxPixel);
        state.PauseTiming();
        cost.add(watch, bitmap.get());
        bitmap.reset();
        state.ResumeTiming();
    }
    state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["peak_mb"] = cost.peak;
    state.counters["beyond_picture_mb"] = cost.beyondPicture;
    state.counters["decoded"] = cost.decoded ? 1 : 0;
    if (hostile) {
        state.counters["photo_peak_mb"] = photoCost.peak;
        state.counters["photo_beyond_picture_mb"] = photoCost.beyondPicture;
        bench::CeilingVerdict(state).atMost("the working set over the photo's",
                                            cost.beyondPicture - photoCost.beyondPicture, beyondPhotoMegabytesCeiling,
                                            " MB");
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& picture : pictureCases()) {
        for (const double maxPixel : {160.0, 8192.0}) {
            const std::string name =
                std::string("BM_PictureDecode/") + picture.name + "/" + std::to_string(static_cast<int>(maxPixel));
            benchmark::RegisterBenchmark(
                name.c_str(),
                [&picture, maxPixel](benchmark::State& state) { decodePicture(state, picture, maxPixel); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
        }
    }
    return true;
}();

} // namespace

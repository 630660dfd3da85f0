// How often the card detector finds the card in photos of rendered cards: hold-out scenes by default, the
// calibration scenes when TESSAVANE_CARD_DETECTION_CALIBRATION is set. A photo counts as found when the outline the
// processing service would choose has every corner within 2 % of the card's width of the true one, and as used
// when that outline also passes the service's coverage and aspect test (a smaller card falls back to a centred
// crop, however well it was found).
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_quad_detector.h"
#include "services/recognition/image_processing/scored_card_quad.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tessavane {
namespace {

constexpr int cardDetectionPhotoCount = 80;
constexpr double cardDetectionCornerTolerance = 0.02;

struct CardDetectionSample {
    SharedImageBitmap image;
    CardPhoto photo;
};

const std::vector<CardDetectionSample>& cardDetectionSamples()
{
    static const std::vector<CardDetectionSample> samples = [] {
        const bool calibration = std::getenv("TESSAVANE_CARD_DETECTION_CALIBRATION") != nullptr;
        std::vector<CardDetectionSample> made;
        for (int index = 0; index < cardDetectionPhotoCount; ++index) {
            const auto seed = calibration ? calibrationCardPhotoSeed(index) : holdOutCardPhotoSeed(index);
            const auto era = static_cast<RenderedCardFooterEra>(seed % 4);
            const auto design = renderedCardDesign(seed, CardFamily::pokemon, era);
            auto photo = cardPhoto(renderCardJPEG(design), cardPhotoScene(seed, index % 4 == 3));
            auto image = PlatformImageCodec::orientedImage(photo.jpeg);
            made.push_back({std::move(image), std::move(photo)});
        }
        return made;
    }();
    return samples;
}

bool cardDetectionFound(const CardDetectionSample& sample, const std::optional<ScoredCardQuad>& quad)
{
    if (!quad) {
        return false;
    }
    const double tolerance = cardDetectionCornerTolerance * sample.photo.cardWidth();
    for (int corner = 0; corner < 4; ++corner) {
        const auto& truth = sample.photo.corners[corner];
        if (std::hypot(quad->points[corner].x - truth.x, quad->points[corner].y - truth.y) > tolerance) {
            return false;
        }
    }
    return true;
}

void BM_CardDetectionHitRate(benchmark::State& state)
{
    const auto& samples = cardDetectionSamples();
    int found = 0;
    int used = 0;
    int attempts = 0;
    for (auto _ : state) {
        found = 0;
        used = 0;
        attempts = 0;
        for (const auto& sample : samples) {
            const auto quads = CardQuadDetector::detect(*sample.image);
            const auto best = bestCardQuad(
                quads, {static_cast<double>(sample.image->width()), static_cast<double>(sample.image->height())});
            const bool hit = cardDetectionFound(sample, best);
            found += hit ? 1 : 0;
            used += hit && best->isUsableCardOutline() ? 1 : 0;
            ++attempts;
        }
    }
    state.counters["photos"] = attempts;
    state.counters["found_share"] = attempts == 0 ? 0.0 : static_cast<double>(found) / attempts;
    state.counters["used_share"] = attempts == 0 ? 0.0 : static_cast<double>(used) / attempts;
}
BENCHMARK(BM_CardDetectionHitRate)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace tessavane

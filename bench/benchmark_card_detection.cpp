// How often the card detector finds the card in photos of rendered cards: hold-out scenes by default, the
// calibration scenes when TESSAVANE_CARD_DETECTION_CALIBRATION is set. A photo counts as found when the outline the
// processing service would choose has every corner within 2 % of the card's width of the true one, and as used
// when that outline also passes the service's coverage and aspect test (a smaller card falls back to a centred
// crop, however well it was found). The outline locator is measured on the harder scenes of every setting (a hard
// shadow, holders, stacks, hands, playmats, flash, webcams, poor lenses, cards turned a quarter), where a card found
// upside down counts as found (reading it settles which way up it lies), one turned a quarter wrong does not; with the
// median time one search takes.
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_outline_locator.h"
#include "services/recognition/image_processing/card_quad_detector.h"
#include "services/recognition/image_processing/scored_card_quad.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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

constexpr int cardOutlinePhotosPerSetting = 20;
// Found: every corner within 2 % of the card's diagonal, as the locator's tests ask; near: within 5 %, as the
// recognition benchmark counts an outline on the card (a slab's well, a few percent larger than the card, is near).
constexpr double cardOutlineFoundShare = 0.02;
constexpr double cardOutlineNearShare = 0.05;

struct CardOutlineSetting {
    CardPhotoSetting setting;
    const char* name;
};

constexpr CardOutlineSetting cardOutlineSettings[] = {
    {CardPhotoSetting::table, "table"},
    {CardPhotoSetting::binderPage, "binder"},
    {CardPhotoSetting::thumbOverCorner, "thumb"},
    {CardPhotoSetting::smallInLargePhoto, "small"},
    {CardPhotoSetting::lowLightOnSimilarSheet, "low_light_sheet"},
    {CardPhotoSetting::hardShadow, "shadow"},
    {CardPhotoSetting::toploader, "toploader"},
    {CardPhotoSetting::gradedSlab, "slab"},
    {CardPhotoSetting::stackOfCards, "stack"},
    {CardPhotoSetting::heldInHand, "hand"},
    {CardPhotoSetting::playmat, "playmat"},
    {CardPhotoSetting::flashHotSpot, "flash"},
    {CardPhotoSetting::webcam, "webcam"},
    {CardPhotoSetting::defocus, "defocus"},
    {CardPhotoSetting::barrelDistortion, "barrel"},
    {CardPhotoSetting::quarterTurned, "quarter_turn"},
};

// A harder photo of a rendered card with `setting`, its slab label and the cards under it drawn from the seed too.
CardPhoto cardOutlinePhoto(std::uint64_t seed, CardPhotoSetting setting)
{
    const auto family = seed % 5 == 3 ? CardFamily::trainer : seed % 7 == 5 ? CardFamily::energy : CardFamily::pokemon;
    auto design = renderedCardDesign(seed, family, static_cast<RenderedCardFooterEra>(seed % 4));
    design.layout = static_cast<RenderedCardLayout>(seed % 3);
    auto scene = harderCardPhotoScene(seed, setting);
    scene.slabLabel = {"2021 CHILLING REIGN", design.name, "#" + design.number + " HOLO", "CERT 61234987"};
    std::vector<Bytes> neighbours;
    if (setting == CardPhotoSetting::binderPage || setting == CardPhotoSetting::stackOfCards) {
        for (std::uint64_t other = 1; other <= 3; ++other) {
            neighbours.push_back(renderCardJPEG(renderedCardDesign(seed + 101 * other)));
        }
    }
    return cardPhoto(renderCardJPEG(design), scene, neighbours);
}

// Every corner within `share` of the card's diagonal of the true one, the outline's first corner the card's top-left
// or its bottom-right.
bool cardOutlineWithin(const CardPhoto& photo, const ScoredCardQuad& quad, double share)
{
    const auto& corners = photo.corners;
    const double tolerance = share * std::hypot(corners[0].x - corners[2].x, corners[0].y - corners[2].y);
    for (const int start : {0, 2}) {
        bool all = true;
        for (int corner = 0; corner < 4 && all; ++corner) {
            const auto& truth = photo.corners[corner];
            const auto& found = quad.points[(corner + start) % 4];
            all = std::hypot(found.x - truth.x, found.y - truth.y) <= tolerance;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

void BM_CardOutlineHarderSettings(benchmark::State& state)
{
    const bool calibration = std::getenv("TESSAVANE_CARD_DETECTION_CALIBRATION") != nullptr;
    std::vector<double> milliseconds;
    int found = 0;
    int near = 0;
    int attempts = 0;
    for (auto _ : state) {
        for (const auto& [setting, name] : cardOutlineSettings) {
            int settingFound = 0;
            int settingNear = 0;
            std::string missed;
            for (int index = 0; index < cardOutlinePhotosPerSetting; ++index) {
                const auto seed = calibration ? calibrationCardPhotoSeed(index) : holdOutCardPhotoSeed(index);
                const auto photo = cardOutlinePhoto(seed, setting);
                const auto image = PlatformImageCodec::orientedImage(photo.jpeg);
                const auto start = std::chrono::steady_clock::now();
                const auto outline = CardOutlineLocator::locate(*image);
                milliseconds.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                const bool hit = outline && cardOutlineWithin(photo, *outline, cardOutlineFoundShare);
                settingFound += hit ? 1 : 0;
                settingNear += outline && cardOutlineWithin(photo, *outline, cardOutlineNearShare) ? 1 : 0;
                missed += hit ? "" : " " + std::to_string(index);
            }
            found += settingFound;
            near += settingNear;
            attempts += cardOutlinePhotosPerSetting;
            state.counters[std::string("found_") + name] = settingFound;
            std::printf("%-16s %2d/%d found, %2d near%s%s\n", name, settingFound, cardOutlinePhotosPerSetting,
                        settingNear, missed.empty() ? "" : ", not found:", missed.c_str());
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["photos"] = attempts;
    state.counters["found_share"] = attempts == 0 ? 0.0 : static_cast<double>(found) / attempts;
    state.counters["near_share"] = attempts == 0 ? 0.0 : static_cast<double>(near) / attempts;
    state.counters["median_search_ms"] = milliseconds.empty() ? 0.0 : milliseconds[milliseconds.size() / 2];
}
BENCHMARK(BM_CardOutlineHarderSettings)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace tessavane

// How far the hue-gradient-grid print tells cards apart, which is what the visual thresholds are chosen from.
// Calibration: rendered cards (their clean render is the catalog picture) against photos of them made through a
// poor camera (scale, blur, noise, JPEG; seeded per card). Prints the similarity distributions of the same card
// and of other cards (all, same-set neighbours, same-name printings) with each threshold's rates. Hold-out: other
// seeds; the nearest of 2,000 stored catalog prints must be the photo's own card. Figures are printed once; the
// timed loop measures one nearest-print lookup among the 2,000.
#include "domain/services/images/codec/platform_image_codec.h"
#include "recognition/visual/cached_candidate_image_provider.h"
#include "recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "recognition/visual/visual_match_thresholds.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using tessavane::HueGradientGridSimilarityProvider;
using tessavane::ImageFeatureVector;

constexpr std::uint64_t calibrationCards = 300;
constexpr std::uint64_t holdOutFirstSeed = 50'000;
constexpr std::uint64_t holdOutCatalogCards = 2'000;
constexpr std::uint64_t holdOutPhotos = 200;

struct CalibrationCard {
    std::string name;
    std::string setCode;
    ImageFeatureVector catalog;
    ImageFeatureVector photo;
};

tessavane::CardImageDegradation calibrationCamera(std::uint64_t seed)
{
    return {.scale = 0.3 + 0.1 * static_cast<double>(seed % 4),
            .blurSigma = 0.6 + 0.3 * static_cast<double>(seed % 3),
            .noiseSigma = 3.0 + 2.0 * static_cast<double>(seed % 3),
            .noiseSeed = seed + 1,
            .jpegQuality = 60 + static_cast<int>(seed % 4) * 10};
}

tessavane::RenderedCardDesign calibrationDesign(std::uint64_t seed)
{
    static const tessavane::CardFamily families[] = {tessavane::CardFamily::pokemon, tessavane::CardFamily::trainer,
                                                     tessavane::CardFamily::energy};
    static const tessavane::RenderedCardFooterEra eras[] = {tessavane::RenderedCardFooterEra::scarletViolet,
                                                            tessavane::RenderedCardFooterEra::swordShield,
                                                            tessavane::RenderedCardFooterEra::classic};
    return tessavane::renderedCardDesign(seed, families[seed % 3], eras[(seed / 3) % 3]);
}

// Cards made on every core; the photo only when asked.
std::vector<CalibrationCard> calibrationMake(std::uint64_t first, std::uint64_t count, std::uint64_t withPhotos)
{
    const HueGradientGridSimilarityProvider provider;
    std::vector<CalibrationCard> cards(count);
    std::atomic<std::uint64_t> next{0};
    auto work = [&] {
        for (auto index = next++; index < count; index = next++) {
            const auto seed = first + index;
            const auto design = calibrationDesign(seed);
            const auto png = tessavane::renderCardPNG(design);
            auto& card = cards[index];
            card.name = design.name;
            card.setCode = design.setCode.value_or(design.total.value_or(""));
            card.catalog = provider.feature(tessavane::CachedCandidateImageProvider::normalized(png));
            if (index < withPhotos) {
                card.photo = provider.feature(tessavane::CachedCandidateImageProvider::normalized(
                    tessavane::degraded(png, calibrationCamera(seed))));
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned worker = 0; worker < std::max(1U, std::thread::hardware_concurrency()); ++worker) {
        workers.emplace_back(work);
    }
    for (auto& worker : workers) {
        worker.join();
    }
    return cards;
}

double calibrationRate(const std::vector<double>& values, double threshold)
{
    if (values.empty()) {
        return 0;
    }
    const auto above = std::count_if(values.begin(), values.end(), [&](double value) { return value >= threshold; });
    return 100.0 * static_cast<double>(above) / static_cast<double>(values.size());
}

void calibrationPrintDistribution(const char* label, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values.empty() ? 0.0 : values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
    };
    std::printf("%-22s n=%-6zu min %.3f p05 %.3f p50 %.3f p95 %.3f max %.3f\n", label, values.size(), at(0), at(0.05),
                at(0.5), at(0.95), at(1));
}

void calibrationReport(const std::vector<CalibrationCard>& cards)
{
    const HueGradientGridSimilarityProvider provider;
    std::vector<double> same;
    std::vector<double> others;
    std::vector<double> sameSet;
    std::vector<double> sameName;
    for (std::size_t photo = 0; photo < cards.size(); ++photo) {
        for (std::size_t catalog = 0; catalog < cards.size(); ++catalog) {
            const double similarity = *provider.similarity(cards[photo].photo, cards[catalog].catalog);
            if (photo == catalog) {
                same.push_back(similarity);
                continue;
            }
            others.push_back(similarity);
            if (cards[photo].setCode == cards[catalog].setCode) {
                sameSet.push_back(similarity);
            }
            if (cards[photo].name == cards[catalog].name) {
                sameName.push_back(similarity);
            }
        }
    }
    std::printf("whole card, %zu calibration cards\n", cards.size());
    calibrationPrintDistribution("same card", same);
    calibrationPrintDistribution("other cards", others);
    calibrationPrintDistribution("same-set neighbours", sameSet);
    calibrationPrintDistribution("same-name printings", sameName);
    namespace limits = tessavane::VisualMatchThresholds;
    const std::pair<const char*, double> thresholds[] = {
        {"neighbourMinimum", limits::neighbourMinimum}, {"artworkMatch", limits::artworkMatch},
        {"visualStrong", limits::visualStrong},         {"footer/header/symbol", limits::footerMatch},
        {"editionEvidence", limits::editionEvidence},
    };
    for (const auto& [name, value] : thresholds) {
        std::printf("%-22s %.2f: same card %5.1f %%, other %5.1f %%, same set %5.1f %%, same name %5.1f %%\n", name,
                    value, calibrationRate(same, value), calibrationRate(others, value),
                    calibrationRate(sameSet, value), calibrationRate(sameName, value));
    }
}

void calibrationHoldOut(const std::vector<CalibrationCard>& catalog)
{
    const HueGradientGridSimilarityProvider provider;
    std::uint64_t found = 0;
    for (std::uint64_t photo = 0; photo < holdOutPhotos; ++photo) {
        std::size_t best = 0;
        float bestDistance = 1e9F;
        for (std::size_t card = 0; card < catalog.size(); ++card) {
            const float distance = *provider.distance(catalog[photo].photo, catalog[card].catalog);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = card;
            }
        }
        found += best == photo ? 1 : 0;
    }
    std::printf("hold-out: nearest of %zu catalog prints is the own card for %llu of %llu photos (%.1f %%)\n",
                catalog.size(), static_cast<unsigned long long>(found), static_cast<unsigned long long>(holdOutPhotos),
                100.0 * static_cast<double>(found) / static_cast<double>(holdOutPhotos));
}

void BM_VisualCalibration(benchmark::State& state)
{
    static const auto calibration = calibrationMake(0, calibrationCards, calibrationCards);
    static const auto holdOut = calibrationMake(holdOutFirstSeed, holdOutCatalogCards, holdOutPhotos);
    static const bool reported = [] {
        calibrationReport(calibration);
        calibrationHoldOut(holdOut);
        return true;
    }();
    benchmark::DoNotOptimize(reported);
    const HueGradientGridSimilarityProvider provider;
    std::size_t photo = 0;
    for (auto _ : state) {
        float best = 1e9F;
        for (const auto& card : holdOut) {
            best = std::min(best, *provider.distance(holdOut[photo].photo, card.catalog));
        }
        benchmark::DoNotOptimize(best);
        photo = (photo + 1) % holdOutPhotos;
    }
}
BENCHMARK(BM_VisualCalibration)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

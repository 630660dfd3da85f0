// How far the hue-gradient-grid print tells cards apart, which is what the visual thresholds are chosen from.
// Calibration: rendered cards (their clean render is the catalog picture) against photos of them made through a
// poor camera (scale, blur, noise, JPEG; seeded per card). Prints the similarity distributions of the same card
// and of other cards (all, same-set neighbours, same-name printings), for the whole card and each compared region,
// with each threshold's rates. Hold-out: other seeds; the nearest of 2,000 stored catalog prints must be the photo's
// own card; the misses are listed, and the distance gap to the runner-up is measured against the fusion's. Figures
// are printed once; the timed loop measures one nearest-print lookup among the 2,000.
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/visual_match_thresholds.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tessavane::HueGradientGridSimilarityProvider;
using tessavane::ImageFeatureVector;

// Every calibration card also gets a photo, and each photo is compared with each catalog card.
// That makes 300 × 300 = 90,000 pairs per part, 300 of them a card with itself, so the cost grows
// with the square of this number.
constexpr std::uint64_t calibrationCards = 300;
// Hold-out seeds run from 50,000 to 51,999 and calibration seeds from 0 to 299. The ranges must
// stay apart, or thresholds would be checked on the cards they were chosen from.
constexpr std::uint64_t holdOutFirstSeed = 50'000;
constexpr std::uint64_t holdOutCatalogCards = 2'000;
// Photos are made for the first 200 catalog cards only. This must not exceed
// `holdOutCatalogCards`, because a photo's index is also the index of its own catalog card.
constexpr std::uint64_t holdOutPhotos = 200;

// The fusion caps a lead whose whole-card distance gap to the runner-up is below this.
constexpr float calibrationFusionCloseDistance = 0.05F;

// The whole card, then the regions the comparison earns reasons from.
enum CalibrationPart { calibrationWhole, calibrationArtwork, calibrationHeader, calibrationFooter, calibrationSymbol };
// Must match the number of `CalibrationPart` values: the print arrays have this size and are
// indexed by those values, so a part added without raising it would reach past their end.
constexpr std::size_t calibrationPartCount = 5;

// One card with its prints, indexed by `CalibrationPart`. A slot is empty when the region was not
// cut, when region prints were not asked for, or, in `photo`, when no photo was made.
struct CalibrationCard {
    std::string name;
    std::string setCode;
    std::string label;
    std::array<std::optional<ImageFeatureVector>, calibrationPartCount> catalog;
    std::array<std::optional<ImageFeatureVector>, calibrationPartCount> photo;
};

// The camera depends on the seed alone, so a run can be repeated. Scale and JPEG quality move
// together in steps of four, blur and noise in steps of three, giving 12 settings. Seed 7 gets
// scale 0.6, blur 0.9, noise 5, noise seed 8 and quality 90.
tessavane::CardImageDegradation calibrationCamera(std::uint64_t seed)
{
    return {.scale = 0.3 + 0.1 * static_cast<double>(seed % 4),
            .blurSigma = 0.6 + 0.3 * static_cast<double>(seed % 3),
            .noiseSigma = 3.0 + 2.0 * static_cast<double>(seed % 3),
            .noiseSeed = seed + 1,
            .jpegQuality = 60 + static_cast<int>(seed % 4) * 10};
}

// The family changes with every seed and the era with every third, so nine seeds in a row cover
// all pairings. Seed 5 gives an energy card (5 % 3 = 2) of the swordShield era (5 / 3 = 1). The
// camera's blur and noise also follow seed % 3, so Pokémon cards always get the mildest of both
// and energy cards the strongest.
tessavane::RenderedCardDesign calibrationDesign(std::uint64_t seed)
{
    static const tessavane::CardFamily families[] = {tessavane::CardFamily::pokemon, tessavane::CardFamily::trainer,
                                                     tessavane::CardFamily::energy};
    static const tessavane::RenderedCardFooterEra eras[] = {tessavane::RenderedCardFooterEra::scarletViolet,
                                                            tessavane::RenderedCardFooterEra::swordShield,
                                                            tessavane::RenderedCardFooterEra::classic};
    return tessavane::renderedCardDesign(seed, families[seed % 3], eras[(seed / 3) % 3]);
}

// The family decides first: trainer and energy cards have a profile of their own whatever their
// era. Only the remaining cards are told apart by era.
tessavane::CardLayoutProfile calibrationProfile(const tessavane::RenderedCardDesign& design)
{
    switch (design.family) {
    case tessavane::CardFamily::trainer:
        return tessavane::CardLayoutProfile::trainer;
    case tessavane::CardFamily::energy:
        return tessavane::CardLayoutProfile::energy;
    default:
        break;
    }
    switch (design.era) {
    case tessavane::RenderedCardFooterEra::scarletViolet:
        return tessavane::CardLayoutProfile::scarletViolet;
    case tessavane::RenderedCardFooterEra::swordShield:
        return tessavane::CardLayoutProfile::swordShield;
    default:
        return tessavane::CardLayoutProfile::classic;
    }
}

std::optional<ImageFeatureVector> calibrationPrint(const HueGradientGridSimilarityProvider& provider,
                                                   const std::optional<std::vector<std::uint8_t>>& image)
{
    // A region the extractor did not return stays an empty slot. The distributions later skip such
    // pairs instead of counting them as a bad match.
    return image ? std::optional(provider.feature(*image)) : std::nullopt;
}

// The whole card's print, and with `regions` those of its compared regions.
std::array<std::optional<ImageFeatureVector>, calibrationPartCount>
calibrationPrints(const HueGradientGridSimilarityProvider& provider, const std::vector<std::uint8_t>& normalized,
                  tessavane::CardLayoutProfile profile, bool regions)
{
    std::array<std::optional<ImageFeatureVector>, calibrationPartCount> prints;
    prints[calibrationWhole] = provider.feature(normalized);
    // The hold-out only compares whole cards, so its 2,000 cards skip the cutting and the four
    // extra prints.
    if (regions) {
        const auto cut = tessavane::CardRegionExtractor::extract(normalized, profile);
        prints[calibrationArtwork] = calibrationPrint(provider, cut.artwork);
        prints[calibrationHeader] = calibrationPrint(provider, cut.header);
        prints[calibrationFooter] = calibrationPrint(provider, cut.footer);
        prints[calibrationSymbol] = calibrationPrint(provider, cut.symbol);
    }
    return prints;
}

// Used in the miss list. The footer line and the illustrator are there because the name alone
// cannot separate printings that share it.
std::string calibrationLabel(const tessavane::RenderedCardDesign& design)
{
    return design.name + " " + tessavane::renderedCardFooterLine(design) + " illus. " + design.illustrator;
}

// Cards made on every core; the photo only when asked, region prints only with `regions`.
std::vector<CalibrationCard> calibrationMake(std::uint64_t first, std::uint64_t count, std::uint64_t withPhotos,
                                             bool regions)
{
    // One provider serves all the threads at once, so `feature` has to stay callable from several
    // threads.
    const HueGradientGridSimilarityProvider provider;
    // Sized before the threads start. Each thread writes only to the slots whose index it drew, so
    // no lock is needed and no slot moves while another thread holds a reference to it.
    std::vector<CalibrationCard> cards(count);
    std::atomic<std::uint64_t> next{0};
    auto work = [&] {
        // The atomic counter hands each index out once, and a thread stops when it draws one past
        // the end. Slow and fast cards are thus shared out without a fixed split.
        for (auto index = next++; index < count; index = next++) {
            // The seed follows from the slot and not from the thread, so the result is the same
            // whatever the number of cores or the order of work.
            const auto seed = first + index;
            const auto design = calibrationDesign(seed);
            const auto png = tessavane::renderCardPNG(design);
            auto& card = cards[index];
            card.name = design.name;
            // Falls back to the printed total and then to empty text. Cards that have neither all
            // share the empty code, so they count as same-set neighbours of each other.
            card.setCode = design.setCode.value_or(design.total.value_or(""));
            card.label = calibrationLabel(design);
            const auto profile = calibrationProfile(design);
            card.catalog =
                calibrationPrints(provider, tessavane::CachedCandidateImageProvider::normalized(png), profile, regions);
            if (index < withPhotos) {
                // The photo starts from the same PNG as the catalog picture and goes through the
                // same normalising and the same profile. The camera damage is the only difference
                // between the two.
                card.photo = calibrationPrints(provider,
                                               tessavane::CachedCandidateImageProvider::normalized(
                                                   tessavane::degraded(png, calibrationCamera(seed))),
                                               profile, regions);
            }
        }
    };
    std::vector<std::thread> workers;
    // `hardware_concurrency` may return 0 when the number is unknown. At least one worker must
    // run, or the cards would come back blank.
    for (unsigned worker = 0; worker < std::max(1U, std::thread::hardware_concurrency()); ++worker) {
        workers.emplace_back(work);
    }
    // The threads work on this function's local variables by reference, so all of them must end
    // before it returns.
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

double calibrationShareBelow(const std::vector<double>& values, double threshold)
{
    // Empty input needs its own case: `calibrationRate` gives 0 for it, which would turn into 100
    // here.
    return values.empty() ? 0.0 : 100.0 - calibrationRate(values, threshold);
}

// Takes its own copy, because sorting must not reorder the caller's values.
void calibrationPrintDistribution(const char* label, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        // Takes the stored value at the rank rounded down, without interpolating: with 300 values
        // p95 is index 284 (0.95 × 299 = 284.05). The empty check comes first because `size() - 1`
        // would wrap round on an empty list.
        return values.empty() ? 0.0 : values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
    };
    std::printf("%-22s n=%-6zu min %.3f p05 %.3f p50 %.3f p95 %.3f max %.3f\n", label, values.size(), at(0), at(0.05),
                at(0.5), at(0.95), at(1));
}

// Similarities by how the two cards are related. `sameSet` and `sameName` are drawn from `others`,
// and one pair can be in both.
struct CalibrationDistributions {
    std::vector<double> same;
    std::vector<double> others;
    std::vector<double> sameSet;
    std::vector<double> sameName;
};

CalibrationDistributions calibrationDistributions(const std::vector<CalibrationCard>& cards, CalibrationPart part)
{
    const HueGradientGridSimilarityProvider provider;
    CalibrationDistributions result;
    for (std::size_t photo = 0; photo < cards.size(); ++photo) {
        for (std::size_t catalog = 0; catalog < cards.size(); ++catalog) {
            const auto& photoPrint = cards[photo].photo[part];
            const auto& catalogPrint = cards[catalog].catalog[part];
            // A part missing on either side drops the pair, so `n` can be smaller for a region
            // than for the whole card.
            if (!photoPrint || !catalogPrint) {
                continue;
            }
            const double similarity = *provider.similarity(*photoPrint, *catalogPrint);
            // Equal indexes mean the photo was made from that very catalog card. This pair must
            // stay out of `others`, where it would make different cards look more alike than they
            // are.
            if (photo == catalog) {
                result.same.push_back(similarity);
                continue;
            }
            result.others.push_back(similarity);
            if (cards[photo].setCode == cards[catalog].setCode) {
                result.sameSet.push_back(similarity);
            }
            if (cards[photo].name == cards[catalog].name) {
                result.sameName.push_back(similarity);
            }
        }
    }
    return result;
}

// Prints the four distributions of one part, then a line per threshold. A threshold separates well
// when its same-card rate is high and the other three are low.
void calibrationPrintPart(const char* part, const std::vector<CalibrationCard>& cards, CalibrationPart which,
                          const std::vector<std::pair<const char*, double>>& thresholds)
{
    const auto values = calibrationDistributions(cards, which);
    std::printf("%s, %zu calibration cards\n", part, cards.size());
    calibrationPrintDistribution("same card", values.same);
    calibrationPrintDistribution("other cards", values.others);
    calibrationPrintDistribution("same-set neighbours", values.sameSet);
    calibrationPrintDistribution("same-name printings", values.sameName);
    for (const auto& [name, value] : thresholds) {
        std::printf("%-22s %.2f: same card %5.1f %%, other %5.1f %%, same set %5.1f %%, same name %5.1f %%\n", name,
                    value, calibrationRate(values.same, value), calibrationRate(values.others, value),
                    calibrationRate(values.sameSet, value), calibrationRate(values.sameName, value));
    }
}

// The limits are read from `VisualMatchThresholds`, so a changed threshold shows its new rates on
// the next run without an edit here.
void calibrationReport(const std::vector<CalibrationCard>& cards)
{
    namespace limits = tessavane::VisualMatchThresholds;
    calibrationPrintPart("whole card", cards, calibrationWhole,
                         {{"neighbourMinimum", limits::neighbourMinimum},
                          {"visualStrong", limits::visualStrong},
                          {"editionEvidence", limits::editionEvidence}});
    calibrationPrintPart("artwork", cards, calibrationArtwork, {{"artworkMatch", limits::artworkMatch}});
    calibrationPrintPart("header", cards, calibrationHeader, {{"headerMatch", limits::headerMatch}});
    calibrationPrintPart("footer", cards, calibrationFooter, {{"footerMatch", limits::footerMatch}});
    calibrationPrintPart("set symbol", cards, calibrationSymbol, {{"symbolMatch", limits::symbolMatch}});
}

// The nearest and the runner-up catalog card of one photo.
struct CalibrationNearest {
    std::size_t best = 0;
    // A start value meaning no card yet, which the first real distance replaces. With a single
    // catalog card `secondDistance` would keep it.
    float bestDistance = 1e9F;
    float secondDistance = 1e9F;
};

CalibrationNearest calibrationNearest(const HueGradientGridSimilarityProvider& provider,
                                      const std::vector<CalibrationCard>& catalog, std::size_t photo)
{
    CalibrationNearest nearest;
    for (std::size_t card = 0; card < catalog.size(); ++card) {
        const float distance =
            *provider.distance(*catalog[photo].photo[calibrationWhole], *catalog[card].catalog[calibrationWhole]);
        // The old best must move to second place before it is overwritten. Distances 0.30, 0.10,
        // 0.20 end as best 0.10 and second 0.20. On a tie the earlier card stays best and the
        // later one becomes the runner-up, with a gap of 0.
        if (distance < nearest.bestDistance) {
            nearest.secondDistance = nearest.bestDistance;
            nearest.bestDistance = distance;
            nearest.best = card;
        } else if (distance < nearest.secondDistance) {
            nearest.secondDistance = distance;
        }
    }
    return nearest;
}

void calibrationHoldOut(const std::vector<CalibrationCard>& catalog)
{
    const HueGradientGridSimilarityProvider provider;
    std::uint64_t found = 0;
    std::vector<double> foundGaps;
    std::vector<double> missedGaps;
    for (std::uint64_t photo = 0; photo < holdOutPhotos; ++photo) {
        const auto nearest = calibrationNearest(provider, catalog, photo);
        // `calibrationMake` puts a photo and its catalog print into the same slot, so equal
        // indexes mean the right card was found.
        if (nearest.best == photo) {
            ++found;
            foundGaps.push_back(nearest.secondDistance - nearest.bestDistance);
            continue;
        }
        missedGaps.push_back(nearest.secondDistance - nearest.bestDistance);
        // The own card's similarity is shown beside the winner's, whose distance is converted to a
        // similarity so that the two figures can be compared.
        const auto own =
            *provider.similarity(*catalog[photo].photo[calibrationWhole], *catalog[photo].catalog[calibrationWhole]);
        std::printf("miss: %s (%.3f) lost to %s (%.3f)\n", catalog[photo].label.c_str(), own,
                    catalog[nearest.best].label.c_str(), tessavane::featurePrintSimilarity(nearest.bestDistance));
    }
    std::printf("hold-out: nearest of %zu catalog prints is the own card for %llu of %llu photos (%.1f %%)\n",
                catalog.size(), static_cast<unsigned long long>(found), static_cast<unsigned long long>(holdOutPhotos),
                100.0 * static_cast<double>(found) / static_cast<double>(holdOutPhotos));
    calibrationPrintDistribution("gap when found", foundGaps);
    calibrationPrintDistribution("gap when missed", missedGaps);
    // Shows what the fusion's limit would do to these leads: the first share is correct finds it
    // would cap as well, the second is wrong ones it would catch.
    std::printf("runner-up closer than %.2f: found %5.1f %%, missed %5.1f %%\n", calibrationFusionCloseDistance,
                calibrationShareBelow(foundGaps, calibrationFusionCloseDistance),
                calibrationShareBelow(missedGaps, calibrationFusionCloseDistance));
}

void BM_VisualCalibration(benchmark::State& state)
{
    // Statics, so the costly cards are made once even if the library calls this function again,
    // and before the timed loop. Both sets must be ready before `reported`, whose initialiser
    // reads them.
    static const auto calibration = calibrationMake(0, calibrationCards, calibrationCards, true);
    static const auto holdOut = calibrationMake(holdOutFirstSeed, holdOutCatalogCards, holdOutPhotos, false);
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
            best = std::min(
                best, *provider.distance(*holdOut[photo].photo[calibrationWhole], *card.catalog[calibrationWhole]));
        }
        benchmark::DoNotOptimize(best);
        // Moves on to the next photo and wraps before the cards that have none. With 20 iterations
        // only photos 0 to 19 are used.
        photo = (photo + 1) % holdOutPhotos;
    }
}
BENCHMARK(BM_VisualCalibration)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

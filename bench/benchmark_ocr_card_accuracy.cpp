// How exactly card text comes back: 120 rendered cards (three families, every footer era, ten designs each) read by
// `recognize` and `CardMetadataParser::parse`, clean and through a poor camera, scored field by field against what
// the card prints, with the confidences Tesseract gave the lines that matched and the ones that did not.
// Cards are read on every core, one service per thread; figures are shares of the cards (0-100).
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/card_metadata_parser.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tessavane;

const std::vector<std::string> ocrAccuracySetCodes{"SVI", "PAL", "OBF", "MEW", "PAR", "TEF", "TWM", "SFA", "SVE"};
const std::vector<std::string> ocrAccuracyRegulationMarks{"D", "E", "F", "G", "H"};
// Three families times four footer eras times ten seeds gives the 120 cards.
constexpr std::uint64_t ocrAccuracyDesignsPerKind = 10;

struct OCRAccuracyCard {
    RenderedCardTruth truth;
    Bytes image;
};

struct OCRAccuracyOutcome {
    bool name = false;
    bool hp = false;
    bool number = false;
    bool total = false;
    // Only cards that print a set code count for it.
    std::optional<bool> setCode;
    std::vector<double> matchedConfidences;
    std::vector<double> unmatchedConfidences;
    std::string misses;
};

// Without a degradation the cards stay as rendered. The same ten seeds are used for every family
// and era, so each run reads the same set in the same order.
std::vector<OCRAccuracyCard> ocrAccuracyCards(const std::optional<CardImageDegradation>& degradation)
{
    std::vector<OCRAccuracyCard> cards;
    for (const auto family : {CardFamily::pokemon, CardFamily::trainer, CardFamily::energy}) {
        for (const auto era : {RenderedCardFooterEra::scarletViolet, RenderedCardFooterEra::swordShield,
                               RenderedCardFooterEra::trainerGallery, RenderedCardFooterEra::classic}) {
            for (std::uint64_t seed = 0; seed < ocrAccuracyDesignsPerKind; ++seed) {
                const auto design = renderedCardDesign(seed, family, era);
                auto png = renderCardPNG(design);
                if (degradation) {
                    // A copy, because the noise seed changes from card to card while the other
                    // settings stay as given. Design seed 0 gets noise seed 1, design seed 9 gets
                    // 10.
                    auto noisy = *degradation;
                    noisy.noiseSeed = seed + 1;
                    png = degraded(png, noisy);
                }
                // The truth comes from the design and not from the picture, so a degraded card is
                // scored against the same text as a clean one.
                cards.push_back({renderedCardTruth(design), std::move(png)});
            }
        }
    }
    return cards;
}

std::string ocrAccuracyShown(const std::optional<std::string>& value)
{
    return value.value_or("-");
}

OCRAccuracyOutcome ocrAccuracyScore(const RenderedCardTruth& truth, const OCRCardResult& result,
                                    const ExtractedCardMetadata& metadata)
{
    OCRAccuracyOutcome outcome;
    outcome.name = metadata.probableName == truth.name;
    // A card that prints no HP is a hit only when the parser reports none, so an invented HP
    // counts as a miss.
    outcome.hp = metadata.hp == (truth.hp ? std::optional<std::int64_t>(*truth.hp) : std::nullopt);
    outcome.number = metadata.collectorNumber == truth.collectorNumber;
    outcome.total = metadata.setTotal == truth.collectorTotal;
    if (truth.setCode) {
        // A card with a code but no parsed footer scores false. That differs from an empty value,
        // which means the card prints no code and stays out of the share.
        outcome.setCode = metadata.energyFooter && metadata.energyFooter->normalizedSetCode == truth.setCode;
    }
    // Without an HP the name fills the third place again, which adds no further text that could
    // match.
    const std::vector<std::string> printed{truth.name, truth.footerLine,
                                           truth.hp ? "HP " + std::to_string(*truth.hp) : truth.name};
    for (const auto& observation : result.observations) {
        // The whole line has to equal a printed text. A line with one wrong character, or one
        // holding the name and more, goes to the unmatched confidences, as do correct lines such
        // as rules text that the list doesn't hold.
        const bool matched = std::ranges::find(printed, observation.text) != printed.end();
        (matched ? outcome.matchedConfidences : outcome.unmatchedConfidences).push_back(observation.confidence);
    }
    // An empty set code is not equal to false, so a card without a code is not listed as a miss
    // for that reason.
    if (!outcome.name || !outcome.hp || !outcome.number || !outcome.total || outcome.setCode == false) {
        outcome.misses =
            truth.name + " | " + truth.footerLine + " → name=" + ocrAccuracyShown(metadata.probableName) +
            " hp=" + (metadata.hp ? std::to_string(*metadata.hp) : "-") +
            " number=" + ocrAccuracyShown(metadata.collectorNumber) + "/" + ocrAccuracyShown(metadata.setTotal) +
            " set=" +
            (metadata.energyFooter ? ocrAccuracyShown(metadata.energyFooter->normalizedSetCode) : std::string("-"));
        for (const auto& observation : result.observations) {
            // Only lines centred in the bottom fifth of the card are added, to show what the
            // footer fields were parsed from.
            if (observation.topDownCenterY() > 0.8) {
                outcome.misses += "\n    [" + observation.text + "] " + std::to_string(observation.confidence);
            }
        }
    }
    return outcome;
}

std::vector<OCRAccuracyOutcome> ocrAccuracyRead(const std::vector<OCRAccuracyCard>& cards)
{
    // Sized before the threads start, so each thread writes only the slots of the indices it drew.
    // The vector never grows meanwhile and needs no lock, and outcomes keep the order of the
    // cards.
    std::vector<OCRAccuracyOutcome> outcomes(cards.size());
    std::atomic<std::size_t> next{0};
    // One parser serves all the threads, so parsing has to stay free of shared mutable state.
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), ocrAccuracyRegulationMarks,
                                    CardOCRRegionLayout::standardPokemon(),
                                    {ocrAccuracySetCodes.begin(), ocrAccuracySetCodes.end()});
    auto readCards = [&] {
        CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
        service.setFooterSetCodeVocabulary(ocrAccuracySetCodes);
        const CancellationToken cancellation;
        // Drawing the next index atomically gives each card to exactly one thread and lets a quick
        // thread take more cards. Each thread stops at its first index past the end: eight threads
        // and 120 cards leave the counter at 128.
        for (auto index = next++; index < cards.size(); index = next++) {
            const auto result = service.recognize(cards[index].image, cancellation);
            outcomes[index] = ocrAccuracyScore(cards[index].truth, result, parser.parse(result));
        }
    };
    std::vector<std::thread> threads;
    // The standard lets the core count come back as 0 when it is unknown; one thread then reads
    // all the cards.
    for (unsigned thread = 0; thread < std::max(1U, std::thread::hardware_concurrency()); ++thread) {
        threads.emplace_back(readCards);
    }
    // The threads use this function's locals by reference, so all of them must end before it
    // returns.
    for (auto& thread : threads) {
        thread.join();
    }
    return outcomes;
}

// Takes any of the plain bool fields. The set code is optional and has its own denominator, so the
// report counts it separately. The outcomes must not be empty, as their number is the divisor.
double ocrAccuracyShare(const std::vector<OCRAccuracyOutcome>& outcomes, bool OCRAccuracyOutcome::*field)
{
    const auto hits = std::ranges::count_if(outcomes, [&](const auto& outcome) { return outcome.*field; });
    return 100.0 * static_cast<double>(hits) / static_cast<double>(outcomes.size());
}

double ocrAccuracyQuantile(std::vector<double> values, double quantile)
{
    if (values.empty()) {
        return 0;
    }
    std::ranges::sort(values);
    return values[static_cast<std::size_t>(quantile * static_cast<double>(values.size() - 1))];
}

void ocrAccuracyReport(benchmark::State& state, const std::vector<OCRAccuracyOutcome>& outcomes)
{
    state.counters["cards"] = static_cast<double>(outcomes.size());
    state.counters["name"] = ocrAccuracyShare(outcomes, &OCRAccuracyOutcome::name);
    state.counters["hp"] = ocrAccuracyShare(outcomes, &OCRAccuracyOutcome::hp);
    state.counters["number"] = ocrAccuracyShare(outcomes, &OCRAccuracyOutcome::number);
    state.counters["total"] = ocrAccuracyShare(outcomes, &OCRAccuracyOutcome::total);
    double coded = 0;
    double codesRead = 0;
    std::vector<double> matched, unmatched;
    for (const auto& outcome : outcomes) {
        // Only cards that print a code raise the divisor of the set code share, so 45 codes read
        // on 60 such cards would show 75 whatever the number of other cards.
        coded += outcome.setCode ? 1 : 0;
        codesRead += outcome.setCode.value_or(false) ? 1 : 0;
        matched.insert(matched.end(), outcome.matchedConfidences.begin(), outcome.matchedConfidences.end());
        unmatched.insert(unmatched.end(), outcome.unmatchedConfidences.begin(), outcome.unmatchedConfidences.end());
        if (!outcome.misses.empty()) {
            std::fprintf(stderr, "miss: %s\n", outcome.misses.c_str());
        }
    }
    state.counters["set_code"] = coded > 0 ? 100 * codesRead / coded : 0;
    for (const double quantile : {0.05, 0.25, 0.5}) {
        // The counter names end in p5, p25 and p50.
        const auto percent = std::to_string(static_cast<int>(quantile * 100));
        state.counters["conf_exact_p" + percent] = ocrAccuracyQuantile(matched, quantile);
        state.counters["conf_other_p" + percent] = ocrAccuracyQuantile(unmatched, quantile);
    }
}

void readCleanCards(benchmark::State& state)
{
    const auto cards = ocrAccuracyCards(std::nullopt);
    std::vector<OCRAccuracyOutcome> outcomes;
    for (auto _ : state) {
        outcomes = ocrAccuracyRead(cards);
    }
    ocrAccuracyReport(state, outcomes);
}
// Real time is reported because the benchmark's own thread mostly waits for the readers, and its
// CPU time would leave out their work. One iteration already covers all the cards.
BENCHMARK(readCleanCards)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Arg: 0 a small picture, 1 a blurred and noisy JPEG, 2 both.
void readDegradedCards(benchmark::State& state)
{
    const std::vector<CardImageDegradation> degradations{
        {.scale = 0.5},
        {.scale = 0.8, .blurSigma = 1.2, .noiseSigma = 6, .jpegQuality = 70},
        {.scale = 0.5, .blurSigma = 0.8, .noiseSigma = 5, .jpegQuality = 75},
    };
    // Rendering and degrading happen before the timed loop. An argument without an entry in the
    // list throws here.
    const auto cards = ocrAccuracyCards(degradations.at(static_cast<std::size_t>(state.range(0))));
    std::vector<OCRAccuracyOutcome> outcomes;
    for (auto _ : state) {
        outcomes = ocrAccuracyRead(cards);
    }
    ocrAccuracyReport(state, outcomes);
}
BENCHMARK(readDegradedCards)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

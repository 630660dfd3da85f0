// What reading the header's type symbol costs and how often it is right. Costs, on one core: building the
// classifier (75 template renders and analyses), one header detection on a 750 × 1050 card beside one decode of the
// same card. Accuracy, as shares of the cards (0-100): rendered Pokémon headers carrying each symbol cards print, on
// a header tinted in its type's colour, at three sizes through a poor camera (slight warp, blur, noise, JPEG) must come
// back `detected` with the right type and a confidence of at least 0.48; headers without a symbol (Pokémon and trainer
// cards) should not be `detected`.
#include "models/recognition/card_ocr_region.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/type_symbols/header_row_type_symbol_detector.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "services/recognition/type_symbols/type_symbol_scoring.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/type_symbol_headers/type_symbol_header_cards.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

// Handed to `typeSymbolHeaderRecipes` by the accuracy run. The shared timing card asks the same
// function for 1 per type instead, so changing this value leaves the timings alone.
constexpr int typeSymbolBenchCardsPerType = 10;
constexpr int typeSymbolBenchFreeCards = 20;

// Built on the first call and then shared. `detectHeaderSymbol` calls it ahead of its loop, so
// building stays out of its time. In the accuracy runs the first call can fall inside the timed
// pass, which adds one build to that figure.
const TypeSymbolRecognitionService& typeSymbolBenchClassifier()
{
    static const TypeSymbolRecognitionService classifier;
    return classifier;
}

const TypeSymbolHeaderCard& typeSymbolBenchCard()
{
    // The decode and the detection benchmark both use this one card, which is what makes their
    // times comparable. `at(1)` picks the second recipe and throws if the list holds fewer than
    // two.
    static const TypeSymbolHeaderCard card = renderTypeSymbolHeaderCard(typeSymbolHeaderRecipes(1).at(1));
    return card;
}

void buildClassifier(benchmark::State& state)
{
    for (auto _ : state) {
        // Made anew on every pass instead of taken from `typeSymbolBenchClassifier`, which would
        // build only once. Its destruction is part of the measured time too.
        TypeSymbolRecognitionService classifier;
        benchmark::DoNotOptimize(classifier.headerTemplates().size());
    }
}
BENCHMARK(buildClassifier)->Unit(benchmark::kMillisecond);

void decodeCard(benchmark::State& state)
{
    const auto& card = typeSymbolBenchCard();
    for (auto _ : state) {
        auto image = PlatformImageCodec::orientedImage(card.image);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(decodeCard)->Unit(benchmark::kMillisecond);

void detectHeaderSymbol(benchmark::State& state)
{
    const auto& card = typeSymbolBenchCard();
    // Decoded once before the loop, so the figure holds detection alone and can be set against
    // `decodeCard`.
    const auto image = PlatformImageCodec::orientedImage(card.image);
    const auto& classifier = typeSymbolBenchClassifier();
    for (auto _ : state) {
        auto evidence = HeaderRowTypeSymbolDetector::detect(*image, CardFamily::pokemon, card.observations,
                                                            CardOCRRegionLayout::standardPokemon(), classifier);
        benchmark::DoNotOptimize(evidence);
    }
    state.counters["width"] = image->width();
    state.counters["height"] = image->height();
}
BENCHMARK(detectHeaderSymbol)->Unit(benchmark::kMillisecond);

// The path both accuracy runs share: decode the card, then detect with the family its recipe
// names. The region layout is the standard Pokémon one for trainer cards as well.
CardTypeSymbolEvidence typeSymbolBenchDetect(const TypeSymbolHeaderCard& card)
{
    const auto image = PlatformImageCodec::orientedImage(card.image);
    return HeaderRowTypeSymbolDetector::detect(*image, card.recipe.family, card.observations,
                                               CardOCRRegionLayout::standardPokemon(), typeSymbolBenchClassifier());
}

// Text for the miss lists: the status, the type if one was found, then the confidence to two
// decimals. Rounding can hide a near miss: 0.476 is shown as 0.48 although it lies below a limit
// of 0.48.
std::string typeSymbolBenchShown(const CardTypeSymbolEvidence& evidence)
{
    std::string shown{toString(evidence.status)};
    if (evidence.detectedType) {
        shown += " " + std::string(toString(*evidence.detectedType));
    }
    char confidence[32];
    std::snprintf(confidence, sizeof confidence, " %.2f", evidence.confidence);
    return shown + confidence;
}

// A share (0-100) of a right / total pair.
struct TypeSymbolBenchShare {
    // Kept as doubles so that `percent` does not divide whole numbers: 7 right of 8 gives 87.5.
    double right = 0;
    double total = 0;

    void add(bool correct)
    {
        right += correct ? 1 : 0;
        total += 1;
    }
    // An empty tally gives 0, the same as a tally with nothing right, so read a share together
    // with its card count where one is reported.
    double percent() const { return total > 0 ? 100 * right / total : 0; }
};

// Splits the results by whether the type is in the scoring's own list of printed types. A type
// outside that list still counts in `right` and in its own counter, but not in the two printed
// shares.
bool typeSymbolBenchPrinted(PokemonTypeClassification type)
{
    const auto& printed = TypeSymbolScoring::printedTypes();
    return std::find(printed.begin(), printed.end(), type) != printed.end();
}

// Headers tinted grey rather than in a strong type colour.
bool typeSymbolBenchPaleHeader(const TypeSymbolHeaderCardRecipe& recipe)
{
    // Rebuilds the design from the recipe's seed and family instead of looking at the picture. The
    // types are compared as text, so if a design's type were spelled differently its cards would
    // silently leave the pale tallies.
    const auto tint = renderedCardDesign(recipe.designSeed, recipe.family).type;
    return tint == "Darkness" || tint == "Metal" || tint == "Colorless";
}

void readSymbolHeaders(benchmark::State& state)
{
    TypeSymbolBenchShare all;
    TypeSymbolBenchShare printed;
    TypeSymbolBenchShare paleHeaders;
    TypeSymbolBenchShare printedOnPaleHeaders;
    std::map<PokemonTypeClassification, TypeSymbolBenchShare> perType;
    for (auto _ : state) {
        for (const auto& recipe : typeSymbolHeaderRecipes(typeSymbolBenchCardsPerType)) {
            const auto card = renderTypeSymbolHeaderCard(recipe);
            const auto evidence = typeSymbolBenchDetect(card);
            // All three must hold: a right type with too little confidence is a miss. An empty
            // `detectedType` never equals a recipe's symbol. Crop quality is not asked for here,
            // though the symbol-free run does ask for it.
            const bool correct = evidence.status == HeaderTypeSymbolStatus::detected &&
                                 evidence.detectedType == recipe.symbol &&
                                 evidence.confidence >= CardTypeSymbolEvidence::usableConfidence;
            const bool pale = typeSymbolBenchPaleHeader(recipe);
            const bool printedType = typeSymbolBenchPrinted(*recipe.symbol);
            // The tallies overlap. A card with a printed type on a pale header is added to all
            // five of them, so the shares describe different groups and do not add up to 100.
            all.add(correct);
            perType[*recipe.symbol].add(correct);
            if (printedType) {
                printed.add(correct);
            }
            if (pale) {
                paleHeaders.add(correct);
            }
            if (pale && printedType) {
                printedOnPaleHeaders.add(correct);
            }
            if (!correct) {
                // Goes to stderr, apart from the results that the benchmark library writes to
                // stdout by default.
                std::fprintf(stderr, "miss: %s d%.0f%s -> %s\n", std::string(toString(*recipe.symbol)).c_str(),
                             recipe.symbolDiameter, pale ? " pale" : "", typeSymbolBenchShown(evidence).c_str());
            }
        }
    }
    state.counters["cards"] = all.total;
    state.counters["right"] = all.percent();
    state.counters["right_printed_types"] = printed.percent();
    state.counters["right_pale_headers"] = paleHeaders.percent();
    state.counters["right_printed_pale"] = printedOnPaleHeaders.percent();
    state.counters["pale_cards"] = paleHeaders.total;
    // One counter per type that occurred, named by the type itself.
    for (const auto& [type, share] : perType) {
        state.counters[std::string(toString(type))] = share.percent();
    }
}
// One pass counts each recipe once. The tallies live outside the loop, so more passes would add
// the same recipes again, inflate `cards` and repeat the miss lines.
BENCHMARK(readSymbolHeaders)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void readSymbolFreeHeaders(benchmark::State& state)
{
    // In these tallies `right` counts symbols reported where none is printed, so here a lower
    // percentage is better.
    TypeSymbolBenchShare detected;
    TypeSymbolBenchShare usable;
    TypeSymbolBenchShare trainerDetected;
    for (auto _ : state) {
        for (const auto& recipe : typeSymbolFreeHeaderRecipes(typeSymbolBenchFreeCards)) {
            const auto evidence = typeSymbolBenchDetect(renderTypeSymbolHeaderCard(recipe));
            const bool found = evidence.status == HeaderTypeSymbolStatus::detected;
            // What the type resolution would take from it.
            const bool taken = found && evidence.confidence >= CardTypeSymbolEvidence::usableConfidence &&
                               evidence.cropQuality >= CardTypeSymbolEvidence::usableCropQuality;
            if (found) {
                std::fprintf(stderr, "false: %s seed %llu -> %s\n", std::string(toString(recipe.family)).c_str(),
                             static_cast<unsigned long long>(recipe.designSeed),
                             typeSymbolBenchShown(evidence).c_str());
            }
            // Any family other than Pokémon is counted as trainer. `taken` is only kept for
            // Pokémon cards, so `detected_usable` says nothing about trainers.
            if (recipe.family == CardFamily::pokemon) {
                detected.add(found);
                usable.add(taken);
            } else {
                trainerDetected.add(found);
            }
        }
    }
    state.counters["pokemon_cards"] = detected.total;
    state.counters["detected"] = detected.percent();
    state.counters["detected_usable"] = usable.percent();
    state.counters["trainer_detected"] = trainerDetected.percent();
}
BENCHMARK(readSymbolFreeHeaders)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

#include "domain/models/recognition/catalog_set_code_index.h"
#include "recognition/ocr/card_metadata_parser.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// A crowded card read: header facts, move lines with damage, rules text and a footer, 300 observations in all.
std::vector<tessavane::OCRObservation> ocrCardTextObservations()
{
    const std::vector<std::string> words{"Pikachu",   "Thunder", "Shock",      "Flip",   "a",       "coin", "If",
                                         "heads",     "your",    "opponent's", "Active", "Pokémon", "is",   "now",
                                         "Paralyzed", "30",      "discard",    "Energy", "from",    "this"};
    std::vector<tessavane::OCRObservation> observations{
        {.text = "Stage 1", .confidence = 0.9, .x = 0.06, .y = 0.95, .width = 0.12, .height = 0.03},
        {.text = "Raichu", .confidence = 0.95, .x = 0.15, .y = 0.91, .width = 0.2, .height = 0.03},
        {.text = "HP 120", .confidence = 0.93, .x = 0.76, .y = 0.91, .width = 0.12, .height = 0.03},
        {.text = "weakness Fighting x2 / resistance / retreat 2",
         .confidence = 0.8,
         .x = 0.1,
         .y = 0.215,
         .width = 0.8,
         .height = 0.03},
        {.text = "Illus. Ken Sugimori", .confidence = 0.8, .x = 0.1, .y = 0.115, .width = 0.3, .height = 0.03},
        {.text = "045/198", .confidence = 0.85, .x = 0.1, .y = 0.035, .width = 0.12, .height = 0.03},
        {.text = "SVI EN", .confidence = 0.85, .x = 0.27, .y = 0.035, .width = 0.1, .height = 0.03},
    };
    constexpr int columns = 6;
    for (int index = 0; observations.size() < 300; ++index) {
        const int row = index / columns;
        const int column = index % columns;
        observations.push_back({.text = words[static_cast<std::size_t>(index) % words.size()],
                                .confidence = 0.7 + 0.05 * (index % 5),
                                .x = 0.06 + 0.15 * column,
                                .y = 0.72 - 0.011 * (row % 50) + 0.002 * column,
                                .width = 0.13,
                                .height = 0.02});
    }
    return observations;
}

void parseCardOfThreeHundredObservations(benchmark::State& state)
{
    const tessavane::CardMetadataParser parser(tessavane::AppLogger(tessavane::AppLogCategory::recognition),
                                               {"F", "G", "H"}, tessavane::CardOCRRegionLayout::standardPokemon(),
                                               {"SVI", "PAL", "OBF", "MEW", "PAR"});
    const auto result = tessavane::OCRCardResult::fromObservations(ocrCardTextObservations());
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(result));
    }
}
BENCHMARK(parseCardOfThreeHundredObservations)->Unit(benchmark::kMicrosecond);

std::vector<tessavane::CatalogSetCodeSource> ocrCardTextSetSources()
{
    std::vector<tessavane::CatalogSetCodeSource> sources;
    for (int index = 0; index < 1000; ++index) {
        const auto number = std::to_string(index);
        const std::string code = std::string(1, static_cast<char>('A' + index % 26)) +
                                 static_cast<char>('A' + (index / 26) % 26) + std::to_string(index % 10);
        sources.push_back({.setID = "set" + number,
                           .setTitle = "Set " + number,
                           .abbreviation = code,
                           .setCode = "sv" + number,
                           .language = index % 3 == 0 ? std::optional<std::string>("EN") : std::nullopt,
                           .languageAbbreviations = {{"de", code + "D"}},
                           .printedTotal = 100 + index % 150,
                           .catalogTotal = 110 + index % 150});
    }
    return sources;
}

void buildSetCodeIndexOverThousandSets(benchmark::State& state)
{
    const auto sources = ocrCardTextSetSources();
    for (auto _ : state) {
        tessavane::CatalogSetCodeIndex index(sources);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(buildSetCodeIndexOverThousandSets)->Unit(benchmark::kMillisecond);

} // namespace

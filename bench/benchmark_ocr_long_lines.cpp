// One recognised line of many short words ("HP HP HP ...") of 10, 30 and 100 kB, read by the card metadata parser as
// it reads a scan: placed in the footer band, in the header band and in the card's body, and as plain text without
// boxes; and by the footer parser alone. Every parser path must stay linear in its input: the 100 kB line within
// 100 MB and 1 s.
// Counters, each the largest of the iterations: line_kb, the line's length; peak_mb, how far the resident high-water
// mark rose during one parse.
#include "case_ceilings.h"
#include "resident_peak_watch.h"
#include "services/recognition/ocr/card_metadata_parser.h"
#include "services/recognition/ocr/energy_footer_parser.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

// What the longest line may take: linear paths stay far inside both.
constexpr std::size_t judgedLineKilobytes = 100;
constexpr double judgedLinePeakMegabytesCeiling = 100;
constexpr double judgedLineMillisecondsCeiling = 1000;

std::string repeatedWords(std::size_t kilobytes)
{
    std::string line;
    while (line.size() + 3 <= kilobytes * 1024) {
        line += "HP ";
    }
    return line;
}

// The line across the card at a top-down height, as the recogniser hands a line over (origin at the lower left).
OCRObservation lineAt(std::string text, double topDownCentreY)
{
    constexpr double height = 0.03;
    return {.text = std::move(text),
            .confidence = 0.9,
            .x = 0.05,
            .y = 1 - topDownCentreY - height / 2,
            .width = 0.9,
            .height = height};
}

const CardMetadataParser& metadataParser()
{
    static const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {"F", "G", "H"},
                                           CardOCRRegionLayout::standardPokemon(), {"SVI", "PAL", "OBF", "MEW"});
    return parser;
}

using Parse = std::function<void(const std::string& line)>;

void parseLongLine(benchmark::State& state, const Parse& parse)
{
    const auto line = repeatedWords(static_cast<std::size_t>(state.range(0)));
    double peak = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bench::ResidentPeakWatch watch;
        state.ResumeTiming();
        const double seconds = bench::secondsTaken([&] { parse(line); });
        state.PauseTiming();
        peak = std::max(peak, watch.riseMegabytes());
        longest = std::max(longest, seconds);
        state.ResumeTiming();
    }
    state.counters["line_kb"] = static_cast<double>(line.size()) / 1024.0;
    state.counters["peak_mb"] = peak;
    if (static_cast<std::size_t>(state.range(0)) == judgedLineKilobytes) {
        bench::CeilingVerdict verdict(state);
        verdict.atMost("the parse's resident rise", peak, judgedLinePeakMegabytesCeiling, " MB");
        verdict.atMost("the longest parse", longest * 1000, judgedLineMillisecondsCeiling, " ms");
    }
}

void metadataAt(const std::string& line, double topDownCentreY)
{
    benchmark::DoNotOptimize(metadataParser().parse(OCRCardResult::fromObservations({lineAt(line, topDownCentreY)})));
}

[[maybe_unused]] const bool registered = [] {
    const std::vector<std::pair<const char*, Parse>> cases = {
        {"BM_FooterParser",
         [](const std::string& line) {
             benchmark::DoNotOptimize(
                 EnergyFooterParser::parse({lineAt(line, 0.92)}, CardOCRRegionLayout::standardPokemon(), {"SVI"}));
         }},
        {"BM_MetadataParse/Footer", [](const std::string& line) { metadataAt(line, 0.92); }},
        {"BM_MetadataParse/Header", [](const std::string& line) { metadataAt(line, 0.06); }},
        {"BM_MetadataParse/Body", [](const std::string& line) { metadataAt(line, 0.6); }},
        {"BM_MetadataParse/PlainText",
         [](const std::string& line) {
             OCRCardResult result;
             result.combinedText = "Pikachu\n" + line + "\nSVI 047/198";
             benchmark::DoNotOptimize(metadataParser().parse(result));
         }},
    };
    for (const auto& [name, parse] : cases) {
        benchmark::RegisterBenchmark(name, [parse](benchmark::State& state) { parseLongLine(state, parse); })
            ->Arg(10)
            ->Arg(30)
            ->Arg(100)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    return true;
}();

} // namespace

// Metadata ranking of one scan against 100 catalog rows: the rows a large candidate pool hands the ranking, built in
// code (names, numbers, totals, HP, stages, types, attacks and set codes varied), scored, ordered and cut to the
// recognition limit of 24; then the draft stored with such a scan. Reported as the median of repeated runs.
#include "ceilings.h"
#include "foundation/json/json_coding.h"
#include "models/recognition/persisted_scan_draft.h"
#include "services/recognition/candidates/card_candidate_ranking_service.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr std::size_t rankingRowCount = 100;
constexpr std::size_t rankingLimit = 24;

// Each field cycles on its own modulus of the index, with no randomness, so every run ranks the
// same rows while matching fields land on different cards. Row 24, for example, is a Mew with
// number 25 in set S3X, total 164 and 60 HP: it shares the scan's number and set code but not its
// name. Changing a modulus or the length of a list shifts these overlaps and so the work being
// measured.
std::vector<RecognitionCatalogRow> rankingBenchRows()
{
    const std::vector<std::string> names = {"Pikachu",      "Raichu",    "Pikachu ex",    "Pikachu V",   "Charizard",
                                            "Charmander",   "Bulbasaur", "Squirtle",      "Mewtwo",      "Mew",
                                            "Gardevoir ex", "Nest Ball", "Boss's Orders", "Fire Energy", "Eevee"};
    const std::vector<std::string> types = {"Lightning", "Fire", "Grass", "Water", "Psychic"};
    const std::vector<std::string> stages = {"Basic", "Stage 1", "Stage 2"};
    std::vector<RecognitionCatalogRow> rows;
    for (std::size_t index = 0; index < rankingRowCount; ++index) {
        RecognitionCatalogRow row;
        // The index suffix keeps IDs distinct although only seven sets exist: row 24 becomes
        // set3-24. The draft benchmark below keys its explanations by this ID.
        row.id = CardID("set" + std::to_string(index % 7) + "-" + std::to_string(index));
        // Plain Pikachu falls on multiples of 15, which are also multiples of 3 and 5, so those
        // rows always have total 160 and Kouki Saitou. None of them agrees with the scan on every
        // field.
        row.name = names[index % names.size()];
        row.collectorNumber = std::to_string(index % 40 + 1);
        row.setTotal = static_cast<std::int64_t>(160 + index % 5);
        row.hp = static_cast<std::int64_t>(60 + 10 * (index % 6));
        row.regulationCode = index % 2 ? "G" : "H";
        row.illustratorName = index % 3 ? "Mitsuhiro Arita" : "Kouki Saitou";
        row.attackNames = {"Thunder Shock", index % 2 ? "Quick Attack" : "Electro Ball"};
        row.setName = "Set " + std::to_string(index % 7);
        row.seriesName = "Scarlet & Violet";
        row.supertype = "Pokémon";
        row.stage = stages[index % stages.size()];
        row.tcgTypeNames = {types[index % types.size()]};
        row.setID = SetID("set" + std::to_string(index % 7));
        row.setAbbreviation = "S" + std::to_string(index % 7) + "X";
        rows.push_back(std::move(row));
    }
    return rows;
}

// The scan agrees with the rows only in part: "025" is padded where rows 24 and 64 hold "25", the
// total is text where rows hold an integer, and "Quick Atack" equals no row's attack exactly.
ExtractedCardMetadata rankingBenchScan()
{
    EnergyFooterMetadata footer;
    footer.rawSetCode = "S3X";
    footer.normalizedSetCode = "S3X";
    footer.collectorNumber = "25";
    footer.confidence = 0.8;
    footer.pairedSpatially = true;
    return {.probableName = "Pikachu",
            .cardFamily = CardFamily::pokemon,
            .collectorNumber = "025",
            .setTotal = "162",
            .hp = 70,
            .stage = "Basic",
            .regulationMark = "G",
            .illustrator = "Mitsuhiro Arita",
            .attackNames = {"Thunder Shock", "Quick Atack"},
            .nameConfidence = 0.9,
            .collectorConfidence = 0.8,
            .energyFooter = footer};
}

void rankHundredRows(benchmark::State& state)
{
    // Rows and scan are built once, outside the loop, so the timing covers the ranking alone.
    const auto rows = rankingBenchRows();
    const auto scan = rankingBenchScan();
    const CardCandidateRankingService ranking;
    for (auto _ : state) {
        auto candidates = ranking.rank(rows, scan, rankingLimit);
        benchmark::DoNotOptimize(candidates);
    }
    // Counts rows scored, 100 per iteration, not the candidates returned.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}

BENCHMARK(rankHundredRows)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The draft stored with a scan whose eight best candidates keep their match explanations: written to its JSON text
// and read back, as the scan history does.
void encodeAndDecodeDraftWithEightExplanations(benchmark::State& state)
{
    const auto scan = rankingBenchScan();
    const auto candidates = CardCandidateRankingService().rank(rankingBenchRows(), scan, 8);
    PersistedScanDraft draft{.scanned = ScannedCardMetadata::fromExtracted(scan, "en"), .extracted = scan};
    // The map must exist before the loop below dereferences it, even if no candidate has an
    // explanation.
    draft.candidateExplanations.emplace();
    for (const auto& candidate : candidates) {
        if (candidate.explanation) {
            draft.candidateExplanations->emplace(candidate.cardID.rawValue(), *candidate.explanation);
        }
    }
    // Checked before timing starts, because fewer explanations would shrink the JSON and make the
    // round trip look faster.
    if (draft.candidateExplanations->size() != 8) {
        bench::failWrongResult(state, "the ranking gave fewer than eight explained candidates");
        return;
    }
    for (auto _ : state) {
        // Building the JSON value is timed along with writing and parsing its text.
        const auto text = JSONCoding::encodeToString(nlohmann::json(draft));
        auto decoded = PersistedScanDraft::decode(text);
        benchmark::DoNotOptimize(decoded);
    }
}

BENCHMARK(encodeAndDecodeDraftWithEightExplanations)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

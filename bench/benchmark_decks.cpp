// The deck engine and store over the real English catalog (stored card by card, as a sync stores it; every
// benchmark skips when the file is absent). Ceilings: the legality of a 60-card Standard deck of real prints, its
// lines read with marks, set legality and identities and then validated, under 5 ms, the validation alone under
// 1 ms; Standard eligibility of the whole catalog through the format's SQL condition within 2x a bare COUNT, over
// the same joins, of the columns the condition tests; the Standard candidates of the whole catalog within 3x a bare
// read of the same rows; the deck list of 50 decks with 5,000 owned cards under 50 ms and the decks holding one card
// under 5 ms; 1500 simulated openings under 50 ms; one recommendation run over the Standard candidates of the whole
// catalog under 1 s. Times are the medians of the iterations, ratios those of the run's totals; a case past a
// ceiling fails with its figures and the program exits non-zero.
#include "bare_rows.h"
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "models/decks/deck_format_eligibility.h"
#include "real_catalog.h"
#include "saved_decks_catalog.h"
#include "scratch_database.h"
#include "services/decks/deck_recommendation_engine.h"
#include "services/decks/deck_rules_engine.h"
#include "services/decks/deck_setup_simulator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

DeckStatusRule rulesStatus()
{
    return [](const BattleDeck& deck, const BattleFormat& format, const DeckOwnershipSnapshot& owned) {
        return DeckRulesEngine().validate(deck, format, owned).status;
    };
}

using bench::DeckCatalog;

constexpr double legalityCeilingMilliseconds = 5;
constexpr double validationCeilingMilliseconds = 1;
constexpr double eligibilityOverBareCountCeiling = 2.0;
constexpr double candidatesOverBareRowsCeiling = 3.0;
constexpr double summariesCeilingMilliseconds = 50;
constexpr double decksContainingCeilingMilliseconds = 5;
constexpr double simulationCeilingMilliseconds = 50;
constexpr double recommendationCeilingMilliseconds = 1000;

// The store's time against the bare read's, from the counters of bench::timeStoreAgainstRaw.
void judgeStoreOverRaw(benchmark::State& state, const char* what, double ceiling)
{
    const auto iterations = static_cast<std::size_t>(state.iterations());
    if (state.counters.find("ratio") == state.counters.end() ||
        bench::probingRun(iterations, state.counters["store_ms"].value * static_cast<double>(iterations) / 1000)) {
        return;
    }
    bench::CaseCeilings ceilings;
    ceilings.atMost(what, state.counters["ratio"].value, ceiling, "x");
    ceilings.judge(state);
}

DeckCatalog* catalog(benchmark::State& state)
{
    static DeckCatalog data;
    if (!data.present) {
        bench::skipCase(state, "the full English catalog is absent");
        return nullptr;
    }
    return &data;
}

void BM_StandardDeckLegality(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    DeckStore store(*data->database);
    const auto format = *store.battleFormat(BattleFormatID("standard"));
    BattleDeckStatus status{};
    bench::timeUnderCeiling(state, "the deck's legality took", legalityCeilingMilliseconds, [&] {
        status = DeckRulesEngine().validate(*store.battleDeck(data->standardDeck), format).status;
    });
    state.counters["legal"] = status == BattleDeckStatus::legal ? 1 : 0;
}
BENCHMARK(BM_StandardDeckLegality)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StandardDeckValidation(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    DeckStore store(*data->database);
    const auto format = *store.battleFormat(BattleFormatID("standard"));
    const auto deck = *store.battleDeck(data->standardDeck);
    bench::timeUnderCeiling(state, "the validation took", validationCeilingMilliseconds,
                            [&] { benchmark::DoNotOptimize(DeckRulesEngine().validate(deck, format)); });
    state.counters["cards"] = static_cast<double>(deck.totalCards());
}
BENCHMARK(BM_StandardDeckValidation)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::int64_t bareCount(SQLiteDatabase& database, const std::string& sql, const std::vector<std::string>& marks)
{
    auto statement = database.prepare(sql);
    StatementBinder(statement).each(marks);
    statement.step();
    return statement.int64(0);
}

void BM_StandardEligibilityAgainstBareCount(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    const auto condition =
        DeckFormatEligibility::sqlPredicate(*DeckStore(*data->database).battleFormat(BattleFormatID("standard")));
    const std::string joins = " FROM cards c LEFT JOIN sets st ON st.id = c.set_id "
                              "LEFT JOIN regulation_marks rm ON rm.id = c.regulation_mark_id";
    // The bare count reads the columns the condition tests: a COUNT(*) alone is answered from the sets' and marks'
    // key indexes and never visits their rows, which the condition must read.
    const std::string bare = "SELECT COUNT(rm.code), COUNT(c.standard_legal), COUNT(st.standard_legal)" + joins + ";";
    std::int64_t eligible = 0;
    bench::timeStoreAgainstRaw(
        state, [&] { benchmark::DoNotOptimize(bareCount(*data->database, bare, {})); },
        [&] {
            eligible = bareCount(*data->database, "SELECT COUNT(*)" + joins + " WHERE " + condition.sql + ";",
                                 condition.marks);
            return static_cast<std::size_t>(eligible);
        },
        "eligible");
    judgeStoreOverRaw(state, "the format's condition over the bare count was", eligibilityOverBareCountCeiling);
}
BENCHMARK(BM_StandardEligibilityAgainstBareCount)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StandardCandidatesAgainstBareRows(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    auto& database = *data->database;
    DeckStore store(database);
    const auto format = *store.battleFormat(BattleFormatID("standard"));
    const auto condition = DeckFormatEligibility::sqlPredicate(format);
    // The same rows, joins and condition, read in one pass without mapping or collapsing.
    std::string raw = "SELECT c.id, c.name, c.supertype, c.stage, COALESCE(gi.identity_id, c.id), "
                      "COALESCE(owned.qty, 0), c.hp, rm.code, COALESCE(c.standard_legal, st.standard_legal, 0), "
                      "COALESCE(c.expanded_legal, st.expanded_legal, 0), st.name, c.collector_number FROM cards c "
                      "LEFT JOIN card_gameplay_identities gi ON gi.card_id = c.id LEFT JOIN regulation_marks rm ON "
                      "rm.id = c.regulation_mark_id LEFT JOIN sets st ON st.id = c.set_id LEFT JOIN (SELECT card_id, "
                      "SUM(quantity) AS qty FROM collection_items GROUP BY card_id) owned ON owned.card_id = c.id "
                      "WHERE " +
                      condition.sql + " ORDER BY c.id;";
    for (std::size_t index = 0; index < condition.marks.size(); ++index) {
        raw.replace(raw.find('?'), 1, "'" + condition.marks[index] + "'");
    }
    bench::timeStoreAgainstRaw(
        state,
        [&] {
            auto probe = database.prepare("SELECT 1;");
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(sqlite3_db_handle(probe.handle()), raw.c_str(), static_cast<int>(raw.size()), &statement,
                               nullptr);
            benchmark::DoNotOptimize(bench::readEveryRowAsText(statement));
        },
        [&] { return store.loadDeckRecommendationCandidates(format, DeckCandidatePool::eligibleCatalog, {}).size(); },
        "candidates");
    judgeStoreOverRaw(state, "the candidates over the bare rows were", candidatesOverBareRowsCeiling);
}
BENCHMARK(BM_StandardCandidatesAgainstBareRows)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SavedDeckSummaries(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    DeckStore store(*data->database);
    const auto status = rulesStatus();
    std::size_t decks = 0;
    bench::timeUnderCeiling(state, "the deck list took", summariesCeilingMilliseconds,
                            [&] { decks = store.battleDeckSummaries(status).size(); });
    state.counters["decks"] = static_cast<double>(decks);
}
BENCHMARK(BM_SavedDeckSummaries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecksContainingACard(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    DeckStore store(*data->database);
    const auto status = rulesStatus();
    std::size_t decks = 0;
    bench::timeUnderCeiling(state, "the decks holding the card took", decksContainingCeilingMilliseconds,
                            [&] { decks = store.decksContaining(data->probeCard, status).size(); });
    state.counters["decks"] = static_cast<double>(decks);
}
BENCHMARK(BM_DecksContainingACard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpeningSimulation(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    const auto deck = *DeckStore(*data->database).battleDeck(data->standardDeck);
    const DeckSetupSimulator simulator{1500, 42};
    bench::timeUnderCeiling(state, "the openings took", simulationCeilingMilliseconds, [&] {
        benchmark::DoNotOptimize(simulator.simulate(deck, deck.cards.front().gameplayIdentityID));
    });
}
BENCHMARK(BM_OpeningSimulation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecommendFromTheWholeCatalog(benchmark::State& state)
{
    auto* data = catalog(state);
    if (!data) {
        return;
    }
    DeckStore store(*data->database);
    const auto format = *store.battleFormat(BattleFormatID("standard"));
    DeckRecommendationRequest request;
    request.formatID = format.id;
    request.candidatePool = DeckCandidatePool::eligibleCatalog;
    request.maximumMissingCards = DeckMissingCardLimit::any;
    request.buildAroundCardID = data->probeCard;
    const auto candidates =
        store.loadDeckRecommendationCandidates(format, request.candidatePool, {*request.buildAroundCardID});
    std::size_t decks = 0;
    bench::timeUnderCeiling(state, "the recommendation took", recommendationCeilingMilliseconds, [&] {
        decks = DeckRecommendationEngine::recommend(request, format, candidates, {}, {}).size();
    });
    state.counters["candidates"] = static_cast<double>(candidates.size());
    state.counters["decks"] = static_cast<double>(decks);
}
BENCHMARK(BM_RecommendFromTheWholeCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The evolution engine over a generated catalog of 25,000 Pokémon cards of 1,025 species in 250 sets (20 sets per
// series): the store's raw read of the evolution card rows against the whole evolution load (facts, graph, prepared
// cards, set chains, merge, index; ceiling 4x the raw read and 1 s), a board query with a two-letter search text
// (ceiling 10 ms, it runs per keystroke) and the set summaries of a 20-set series (ceiling 20 ms).
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/evolution/evolution_store.h"
#include "evolution_lines_catalog.h"
#include "models/evolution/evolution_catalog_index.h"
#include "models/evolution/evolution_graph_builder.h"
#include "models/evolution/evolution_records.h"
#include "models/evolution/evolution_set_chain_builder.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr double loadPerRawReadCeiling = 4;
constexpr double loadMillisecondsCeiling = 1000;
constexpr double boardsMillisecondsCeiling = 10;
constexpr double setSummariesMillisecondsCeiling = 20;

class EvolutionCatalog : public bench::ScratchDatabase {
public:
    EvolutionCatalog()
        : ScratchDatabase("evolution")
    {
        // A third of the cards are owned once.
        database->transaction([&] {
            bench::fillEvolutionLinesCatalog(*database, [&](const std::string& cardID, int number) {
                if (number % 3 == 0) {
                    ownCard(cardID);
                }
            });
        });
        store = std::make_unique<EvolutionStore>(*database);
        // The first load rebuilds the relationships; the measured loads find them current.
        index = store->loadEvolutionCatalog();
    }

    std::unique_ptr<EvolutionStore> store;
    EvolutionCatalogIndex index;

private:
    void ownCard(const std::string& id)
    {
        database->run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                      "(?, ?, 1, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                      [&](SQLiteStatement& statement) {
                          statement.bind("item." + id, 1);
                          statement.bind(id, 2);
                      });
    }
};

EvolutionCatalog& catalog()
{
    static EvolutionCatalog instance;
    return instance;
}

void rawCardRead(benchmark::State& state)
{
    auto& evolution = catalog();
    std::size_t cards = 0;
    for (auto _ : state) {
        cards = evolution.store->evolutionCardRecords().size();
        benchmark::DoNotOptimize(cards);
    }
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(rawCardRead)->Unit(benchmark::kMillisecond);

// Beside each load, the raw read of its cards, in turns first and second; the iteration's time is the load's.
void wholeEvolutionLoad(benchmark::State& state)
{
    auto& evolution = catalog();
    std::size_t families = 0;
    const auto load = [&] {
        families = evolution.store->loadEvolutionCatalog().families().size();
        benchmark::DoNotOptimize(families);
    };
    const auto rawRead = [&] { benchmark::DoNotOptimize(evolution.store->evolutionCardRecords().size()); };
    std::vector<double> loadSeconds;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto seconds = bench::timedInTurns(ratios.size(), load, rawRead);
        loadSeconds.push_back(seconds.measured);
        ratios.push_back(seconds.measured / seconds.baseline);
        state.SetIterationTime(seconds.measured);
    }
    state.counters["families"] = static_cast<double>(families);
    state.counters["cards"] = static_cast<double>(evolution.index.cards().size());
    state.counters["load_per_raw_read"] = bench::median(ratios);
    bench::CeilingVerdict verdict(state);
    verdict.atMost("the load over the raw read", bench::median(ratios), loadPerRawReadCeiling, "x");
    verdict.atMost("the load", bench::median(loadSeconds) * 1000, loadMillisecondsCeiling, " ms");
}
BENCHMARK(wholeEvolutionLoad)->Unit(benchmark::kMillisecond)->UseManualTime();

// The load's steps one by one, over the raw read's cards: 0 facts and graph, 1 prepared cards, 2 set chains,
// 3 index.
void evolutionLoadStep(benchmark::State& state)
{
    auto& evolution = catalog();
    const auto cards = evolution.store->evolutionCardRecords();
    const auto aliases = EvolutionGraphBuilder::build(EvolutionSetChainBuilder::facts(cards)).aliases;
    const auto families = EvolutionSetChainBuilder::families(cards);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(EvolutionGraphBuilder::build(EvolutionSetChainBuilder::facts(cards)));
            break;
        case 1:
            benchmark::DoNotOptimize(EvolutionSetChainBuilder::preparedCards(cards, aliases));
            break;
        case 2:
            benchmark::DoNotOptimize(EvolutionSetChainBuilder::families(cards));
            break;
        default:
            benchmark::DoNotOptimize(EvolutionCatalogIndex(families, cards, 0));
            break;
        }
    }
}
BENCHMARK(evolutionLoadStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Arguments: 0 searches "ar" (matching about a quarter of the families; among real card names the most frequent pair
// is in a fifth of them), 1 "ch" (almost half of the families; in a fifteenth of real names).
void boardsWithTwoLetterSearch(benchmark::State& state)
{
    const auto& index = catalog().index;
    EvolutionBrowserQuery query;
    query.text = state.range(0) == 0 ? "ar" : "ch";
    std::size_t boards = 0;
    std::vector<double> querySeconds;
    for (auto _ : state) {
        querySeconds.push_back(bench::secondsTaken([&] {
            boards = index.boards(query).size();
            benchmark::DoNotOptimize(boards);
        }));
    }
    state.counters["boards"] = static_cast<double>(boards);
    state.counters["families"] = static_cast<double>(index.families().size());
    bench::CeilingVerdict(state).atMost("the board query", bench::median(querySeconds) * 1000,
                                        boardsMillisecondsCeiling, " ms");
}
BENCHMARK(boardsWithTwoLetterSearch)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void boardsWithoutSearch(benchmark::State& state)
{
    const auto& index = catalog().index;
    std::size_t boards = 0;
    for (auto _ : state) {
        boards = index.boards({}).size();
        benchmark::DoNotOptimize(boards);
    }
    state.counters["boards"] = static_cast<double>(boards);
}
BENCHMARK(boardsWithoutSearch)->Unit(benchmark::kMillisecond);

void setSummariesOfASeries(benchmark::State& state)
{
    const auto& index = catalog().index;
    std::size_t sets = 0;
    std::vector<double> summarySeconds;
    for (auto _ : state) {
        summarySeconds.push_back(bench::secondsTaken([&] {
            sets = index.setSummaries(SeriesID("series.3")).size();
            benchmark::DoNotOptimize(sets);
        }));
    }
    state.counters["sets"] = static_cast<double>(sets);
    bench::CeilingVerdict(state).atMost("the set summaries", bench::median(summarySeconds) * 1000,
                                        setSummariesMillisecondsCeiling, " ms");
}
BENCHMARK(setSummariesOfASeries)->Unit(benchmark::kMillisecond);

} // namespace

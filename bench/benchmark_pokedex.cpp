// The Pokédex and the evolution browser over a generated catalog of 25,000 Pokémon cards of 1,025 species in 250 sets
// (25 three-stage lines a set) with 20,000 owned copies: the store's coverage of every species against one raw
// aggregate of the same counts run with sqlite3 alone in the same run (ceiling 2x); one Pokédex keystroke, filter,
// sort and page change on the loaded rows (ceiling 5 ms each); one evolution browser filter change with its boards,
// metrics and set summaries (ceiling 15 ms).
#include "bare_rows.h"
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "evolution_lines_catalog.h"
#include "features/evolution/evolved_pokemon_view_model.h"
#include "features/pokedex/pokedex_view_model.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int pokedexItems = 20'000;
constexpr double coveragePerRawCeiling = 2;
constexpr double stateChangeMillisecondsCeiling = 5;
constexpr double browserFilterChangeMillisecondsCeiling = 15;

class PokedexCatalog : public bench::ScratchDatabase {
public:
    PokedexCatalog()
        : ScratchDatabase("pokedex")
    {
        database->transaction([&] {
            bench::fillEvolutionLinesCatalog(*database);
            fillCopies();
        });
        database->execute("ANALYZE;");
        index = EvolutionStore(*database).loadEvolutionCatalog();
        rows = CollectionProgressStore(*database).pokemonCoverage();
    }

    EvolutionCatalogIndex index;
    std::vector<PokemonCollectionSummary> rows;

private:
    // 20,000 copies of one to three each, spread over the cards so some are owned twice.
    void fillCopies()
    {
        for (int item = 0; item < pokedexItems; ++item) {
            const int card = (item * 7919) % (bench::evolutionSetCount * bench::evolutionCardsPerSet);
            database->run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                          "(?, ?, ?, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                          [&](SQLiteStatement& statement) {
                              statement.bind("item." + std::to_string(item), 1);
                              statement.bind(bench::evolutionCardID(card / bench::evolutionCardsPerSet,
                                                                    card % bench::evolutionCardsPerSet + 1),
                                             2);
                              statement.bind(std::int64_t{item % 3 + 1}, 3);
                          });
        }
    }
};

PokedexCatalog& pokedexCatalog()
{
    static PokedexCatalog instance;
    return instance;
}

// Known cards, distinct owned cards and copies per species in one grouped join, stepped with sqlite3 alone.
std::int64_t rawCoverageAggregate(sqlite3* connection)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection,
                       "SELECT cp.pokemon_id, COUNT(DISTINCT cp.card_id), COUNT(DISTINCT ci.card_id), "
                       "COALESCE(SUM(ci.quantity), 0) FROM card_pokemon cp LEFT JOIN collection_items ci "
                       "ON ci.card_id = cp.card_id GROUP BY cp.pokemon_id;",
                       -1, &statement, nullptr);
    std::int64_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows += sqlite3_column_int64(statement, 1) > 0 ? 1 : 0;
    }
    sqlite3_finalize(statement);
    return rows;
}

void BM_PokemonCoverage(benchmark::State& state)
{
    auto& catalog = pokedexCatalog();
    CollectionProgressStore store(*catalog.database);
    sqlite3* connection = nullptr;
    sqlite3_open_v2(catalog.database->filePath().c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    const double ratio = bench::timeStoreAgainstRaw(
        state, [&] { benchmark::DoNotOptimize(rawCoverageAggregate(connection)); },
        [&] { return store.pokemonCoverage().size(); }, "species");
    sqlite3_close_v2(connection);
    bench::CeilingVerdict(state).atMost("the coverage over the raw aggregate", ratio, coveragePerRawCeiling, "x");
}
BENCHMARK(BM_PokemonCoverage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Hands the loaded rows to the model without a database.
class LoadedPokemonCoverage final : public PokemonCoverageRepository {
public:
    std::vector<PokemonCollectionSummary> pokemonCoverage() override { return pokedexCatalog().rows; }
};

PokedexViewModel& loadedPokedex()
{
    static LoadedPokemonCoverage coverage;
    static PokedexViewModel model(PokedexDependencies{nullptr, &coverage, nullptr});
    static const bool loaded = [] {
        QCoro::waitFor(model.load());
        return true;
    }();
    (void)loaded;
    return model;
}

// Each step is one state change as the page applies it: the change, then the page's sync.
void BM_PokedexStateChange(benchmark::State& state)
{
    PokedexViewModel& model = loadedPokedex();
    const auto change = state.range(0);
    const char* const searches[] = {"pi", "pik", "#25", "07", "chu"};
    std::size_t step = 0;
    std::vector<double> changeSeconds;
    for (auto _ : state) {
        ++step;
        changeSeconds.push_back(bench::secondsTaken([&] {
            switch (change) {
            case 0:
                model.setSearchText(searches[step % 5]);
                model.syncPage(true);
                break;
            case 1:
                model.setFilter(step % 2 ? PokedexFilter::represented : PokedexFilter::missing);
                model.syncPage(true);
                break;
            case 2:
                model.setSort(step % 2 ? PokedexSort::name : PokedexSort::cardCount);
                model.syncPage(true);
                break;
            default: {
                PageWindow page = model.page();
                page.goToPage(static_cast<std::int64_t>(step % 3) + 1);
                model.setPage(page);
                break;
            }
            }
            benchmark::DoNotOptimize(model.visibleRows().data());
        }));
    }
    bench::CeilingVerdict(state).atMost("the state change", bench::median(changeSeconds) * 1000,
                                        stateChangeMillisecondsCeiling, " ms");
    state.SetLabel(change == 0 ? "search" : change == 1 ? "filter" : change == 2 ? "sort" : "page");
    state.counters["species"] = static_cast<double>(model.rows().size());
    state.counters["visible"] = static_cast<double>(model.filteredCount());
    model.setSearchText("");
    model.setFilter(PokedexFilter::all);
    model.setSort(PokedexSort::dexNumber);
    model.syncPage(true);
}
BENCHMARK(BM_PokedexStateChange)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Hands the loaded index to the browser model without a database.
class LoadedEvolutionBrowser final : public EvolutionBrowserRepository {
public:
    EvolutionCatalogIndex loadEvolutionCatalog() override { return pokedexCatalog().index; }
    std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery&) override { return {}; }
    bool userEvolutionChainIsCatalogVerified(const std::vector<CardID>&) override { return false; }
    std::string saveUserEvolutionChain(const UserEvolutionChainDraft&) override { return {}; }
};

// A filter change as the browser page applies it: the choice, the first page and the refresh of boards, metrics and
// set summaries; alternating between two series (summaries shown) and two sets of one (set metrics).
void BM_EvolutionBrowserFilterChange(benchmark::State& state)
{
    static EvolutionCatalogLoadCoordinator loads;
    EvolvedPokemonViewModel model({std::make_shared<LoadedEvolutionBrowser>(), &loads});
    QCoro::waitFor(model.load());
    const bool bySet = state.range(0) == 1;
    std::size_t step = 0;
    std::vector<double> changeSeconds;
    for (auto _ : state) {
        ++step;
        changeSeconds.push_back(bench::secondsTaken([&] {
            if (bySet) {
                model.setSetID(SetID("set." + std::to_string(step % 2 ? 40 : 41)));
            } else {
                model.setSeriesID(SeriesID("series." + std::to_string(step % 2 ? 1 : 2)));
                model.setSetID(std::nullopt);
            }
            model.setPage(1);
            model.refreshFilters();
            benchmark::DoNotOptimize(model.currentPage().items.data());
        }));
    }
    bench::CeilingVerdict(state).atMost("the filter change", bench::median(changeSeconds) * 1000,
                                        browserFilterChangeMillisecondsCeiling, " ms");
    state.SetLabel(bySet ? "set" : "series");
    state.counters["families"] = static_cast<double>(model.families().size());
    state.counters["summaries"] = static_cast<double>(model.setSummaries().size());
    state.counters["catalog_families"] = static_cast<double>(model.catalogFamilyCount());
}
BENCHMARK(BM_EvolutionBrowserFilterChange)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

// The Pokédex and the evolution browser over a generated catalog of 25,000 Pokémon cards of 1,025 species in 250 sets
// (25 three-stage lines a set) with 20,000 owned copies: the store's coverage of every species against one raw
// aggregate of the same counts run with sqlite3 alone in the same run (ceiling 2x); one Pokédex keystroke, filter,
// sort and page change on the loaded rows (ceiling 5 ms each); one evolution browser filter change with its boards,
// metrics and set summaries (ceiling 15 ms).
#include "data/database/sqlite_database.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "domain/models/evolution/evolution_catalog_load_coordinator.h"
#include "features/evolution/evolved_pokemon_view_model.h"
#include "features/pokedex/pokedex_view_model.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "scratch_database.h"

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <string>

namespace {

using namespace tessavane;

constexpr int pokedexSpecies = 1025;
constexpr int pokedexSets = 250;
constexpr int pokedexSetsPerSeries = 20;
constexpr int pokedexCardsPerSet = 100;
constexpr int pokedexLinesPerSet = 25;
constexpr int pokedexItems = 20'000;
constexpr int pokedexLineCount = (pokedexSpecies + 2) / 3;

// Distinct names from 16 syllables, so a two-letter search matches far more of them than of real names.
std::string pokedexSpeciesName(int number)
{
    static const std::vector<std::string> syllables{"char", "bul", "squir", "pi",  "ka", "mander", "saur", "tle",
                                                    "zu",   "mi",  "ra",    "chu", "lo", "an",     "vee",  "ton"};
    std::string name;
    for (int rest = number + 16; rest > 0; rest /= 16) {
        name += syllables[static_cast<std::size_t>(rest % 16)];
    }
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

class PokedexCatalog : public bench::ScratchDatabase {
public:
    PokedexCatalog()
        : ScratchDatabase("pokedex")
    {
        database->transaction([&] {
            fillSeriesAndSets();
            fillSpecies();
            fillCards();
            fillCopies();
        });
        database->execute("ANALYZE;");
        index = EvolutionStore(*database).loadEvolutionCatalog();
        rows = CollectionProgressStore(*database).pokemonCoverage();
    }

    EvolutionCatalogIndex index;
    std::vector<PokemonCollectionSummary> rows;

private:
    void fillSeriesAndSets()
    {
        for (int series = 0; series <= pokedexSets / pokedexSetsPerSeries; ++series) {
            database->run("INSERT INTO series (id, provider, provider_series_id, name) VALUES (?, 'tcgdex', ?, ?);",
                          [&](SQLiteStatement& statement) {
                              statement.bind("series." + std::to_string(series), 1);
                              statement.bind(std::to_string(series), 2);
                              statement.bind("Series " + std::to_string(series), 3);
                          });
        }
        for (int set = 0; set < pokedexSets; ++set) {
            database->run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) "
                          "VALUES (?, 'tcgdex', ?, ?, ?, ?);",
                          [&](SQLiteStatement& statement) {
                              statement.bind("set." + std::to_string(set), 1);
                              statement.bind(std::to_string(set), 2);
                              statement.bind("series." + std::to_string(set / pokedexSetsPerSeries), 3);
                              statement.bind("Expansion " + std::to_string(set), 4);
                              statement.bind(std::to_string(1999 + set / 10) + "-06-15", 5);
                          });
        }
    }

    void fillSpecies()
    {
        for (int number = 1; number <= pokedexSpecies; ++number) {
            database->run("INSERT INTO pokemon (id, national_pokedex_id, name, generation, created_at, updated_at) "
                          "VALUES (?, ?, ?, 1, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                          [&](SQLiteStatement& statement) {
                              statement.bind("pokemon.national." + std::to_string(number), 1);
                              statement.bind(static_cast<std::int64_t>(number), 2);
                              statement.bind(pokedexSpeciesName(number), 3);
                          });
        }
    }

    void addCard(int set, int number, int species, const std::string& name, int stage)
    {
        static const char* stages[] = {"Basic", "Stage 1", "Stage 2"};
        const auto id = "card.gen." + std::to_string(set) + "-" + std::to_string(number);
        database->run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                      "supertype, stage, evolves_from, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, "
                      "'Pokemon', ?, ?, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                      [&](SQLiteStatement& statement) {
                          statement.bind(id, 1);
                          statement.bind(id, 2);
                          statement.bind("set." + std::to_string(set), 3);
                          statement.bind(name, 4);
                          statement.bind(std::to_string(number), 5);
                          statement.bind(std::string(stages[stage]), 6);
                          statement.bind(stage == 0 ? std::optional<std::string>()
                                                    : std::optional(pokedexSpeciesName(species - 1)),
                                         7);
                      });
        database->run("INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES (?, ?, 0);",
                      [&](SQLiteStatement& statement) {
                          statement.bind(id, 1);
                          statement.bind("pokemon.national." + std::to_string(species), 2);
                      });
    }

    // Each set prints 25 lines of three stages and a variant of each line's last stage.
    void fillCards()
    {
        for (int set = 0; set < pokedexSets; ++set) {
            int number = 0;
            for (int line = 0; line < pokedexLinesPerSet; ++line) {
                const auto first = ((set * 7 + line * 13) % pokedexLineCount) * 3 + 1;
                const auto last = std::min(first + 2, pokedexSpecies);
                for (int species = first; species <= last; ++species) {
                    addCard(set, ++number, species, pokedexSpeciesName(species), species - first);
                }
                addCard(set, ++number, last, pokedexSpeciesName(last) + " ex", last - first);
            }
            while (number < pokedexCardsPerSet) {
                const auto species = (set * 31 + number) % pokedexSpecies + 1;
                addCard(set, ++number, species, pokedexSpeciesName(species) + " V", 0);
            }
        }
    }

    // 20,000 copies of one to three each, spread over the cards so some are owned twice.
    void fillCopies()
    {
        for (int item = 0; item < pokedexItems; ++item) {
            const int card = (item * 7919) % (pokedexSets * pokedexCardsPerSet);
            database->run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                          "(?, ?, ?, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                          [&](SQLiteStatement& statement) {
                              statement.bind("item." + std::to_string(item), 1);
                              statement.bind("card.gen." + std::to_string(card / pokedexCardsPerSet) + "-" +
                                                 std::to_string(card % pokedexCardsPerSet + 1),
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
    double storeTotal = 0;
    double rawTotal = 0;
    std::size_t species = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rawCoverageAggregate(connection));
        rawTotal += millisecondsSince(start);

        start = std::chrono::steady_clock::now();
        const auto rows = store.pokemonCoverage();
        const double storeMs = millisecondsSince(start);
        storeTotal += storeMs;
        species = rows.size();
        state.SetIterationTime(storeMs / 1000);
    }
    sqlite3_close_v2(connection);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["species"] = static_cast<double>(species);
    state.counters["store_ms"] = storeTotal / iterations;
    state.counters["raw_ms"] = rawTotal / iterations;
    state.counters["ratio"] = rawTotal > 0 ? storeTotal / rawTotal : 0;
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
    for (auto _ : state) {
        ++step;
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
    }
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
    for (auto _ : state) {
        ++step;
        if (bySet) {
            model.setSetID(SetID("set." + std::to_string(step % 2 ? 40 : 41)));
        } else {
            model.setSeriesID(SeriesID("series." + std::to_string(step % 2 ? 1 : 2)));
            model.setSetID(std::nullopt);
        }
        model.setPage(1);
        model.refreshFilters();
        benchmark::DoNotOptimize(model.currentPage().items.data());
    }
    state.SetLabel(bySet ? "set" : "series");
    state.counters["families"] = static_cast<double>(model.families().size());
    state.counters["summaries"] = static_cast<double>(model.setSummaries().size());
    state.counters["catalog_families"] = static_cast<double>(model.catalogFamilyCount());
}
BENCHMARK(BM_EvolutionBrowserFilterChange)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

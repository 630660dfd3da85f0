// The evolution engine over a generated catalog of 25,000 Pokémon cards of 1,025 species in 250 sets (20 sets per
// series): the store's raw read of the evolution card rows against the whole evolution load (facts, graph, prepared
// cards, set chains, merge, index; ceiling 4x the raw read and 1 s), a board query with a two-letter search text
// (ceiling 10 ms, it runs per keystroke) and the set summaries of a 20-set series (ceiling 20 ms).
#include "data/database/sqlite_database.h"
#include "data/stores/evolution/evolution_store.h"
#include "domain/models/evolution/evolution_catalog_index.h"
#include "domain/models/evolution/evolution_graph_builder.h"
#include "domain/models/evolution/evolution_records.h"
#include "domain/models/evolution/evolution_set_chain_builder.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int speciesCount = 1025;
constexpr int setCount = 250;
constexpr int setsPerSeries = 20;
constexpr int cardsPerSet = 100;
constexpr int linesPerSet = 25;
constexpr int lineCount = (speciesCount + 2) / 3;

// A distinct name per species number from 16 syllables; two letters match many more of these names than of real ones,
// so the searches below are harder than on the real catalog.
std::string speciesName(int number)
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

std::string speciesID(int number)
{
    return "pokemon.national." + std::to_string(number);
}

class EvolutionCatalog : public bench::ScratchDatabase {
public:
    EvolutionCatalog()
        : ScratchDatabase("evolution")
    {
        database->transaction([&] {
            fillSeriesAndSets();
            fillSpecies();
            fillCards();
        });
        store = std::make_unique<EvolutionStore>(*database);
        // The first load rebuilds the relationships; the measured loads find them current.
        index = store->loadEvolutionCatalog();
    }

    std::unique_ptr<EvolutionStore> store;
    EvolutionCatalogIndex index;

private:
    void fillSeriesAndSets()
    {
        for (int series = 0; series < setCount / setsPerSeries + 1; ++series) {
            database->run("INSERT INTO series (id, provider, provider_series_id, name) VALUES (?, 'tcgdex', ?, ?);",
                          [&](SQLiteStatement& statement) {
                              statement.bind("series." + std::to_string(series), 1);
                              statement.bind(std::to_string(series), 2);
                              statement.bind("Series " + std::to_string(series), 3);
                          });
        }
        for (int set = 0; set < setCount; ++set) {
            database->run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) "
                          "VALUES (?, 'tcgdex', ?, ?, ?, ?);",
                          [&](SQLiteStatement& statement) {
                              statement.bind("set." + std::to_string(set), 1);
                              statement.bind(std::to_string(set), 2);
                              statement.bind("series." + std::to_string(set / setsPerSeries), 3);
                              statement.bind("Expansion " + std::to_string(set), 4);
                              statement.bind(std::to_string(1999 + set / 10) + "-06-15", 5);
                          });
        }
    }

    void fillSpecies()
    {
        for (int number = 1; number <= speciesCount; ++number) {
            database->run("INSERT INTO pokemon (id, national_pokedex_id, name, generation, created_at, updated_at) "
                          "VALUES (?, ?, ?, 1, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                          [&](SQLiteStatement& statement) {
                              statement.bind(speciesID(number), 1);
                              statement.bind(static_cast<std::int64_t>(number), 2);
                              statement.bind(speciesName(number), 3);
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
                          statement.bind(
                              stage == 0 ? std::optional<std::string>() : std::optional(speciesName(species - 1)), 7);
                      });
        database->run("INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES (?, ?, 0);",
                      [&](SQLiteStatement& statement) {
                          statement.bind(id, 1);
                          statement.bind(speciesID(species), 2);
                      });
        if (number % 3 == 0) {
            database->run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                          "(?, ?, 1, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                          [&](SQLiteStatement& statement) {
                              statement.bind("item." + id, 1);
                              statement.bind(id, 2);
                          });
        }
    }

    // Each set prints 25 lines of three stages, and a variant of each line's last stage.
    void fillCards()
    {
        for (int set = 0; set < setCount; ++set) {
            int number = 0;
            for (int line = 0; line < linesPerSet; ++line) {
                const auto first = ((set * 7 + line * 13) % lineCount) * 3 + 1;
                const auto last = std::min(first + 2, speciesCount);
                for (int species = first; species <= last; ++species) {
                    addCard(set, ++number, species, speciesName(species), species - first);
                }
                addCard(set, ++number, last, speciesName(last) + " ex", last - first);
            }
            while (number < cardsPerSet) {
                const auto species = (set * 31 + number) % speciesCount + 1;
                addCard(set, ++number, species, speciesName(species) + " V", 0);
            }
        }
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

void wholeEvolutionLoad(benchmark::State& state)
{
    auto& evolution = catalog();
    std::size_t families = 0;
    for (auto _ : state) {
        families = evolution.store->loadEvolutionCatalog().families().size();
        benchmark::DoNotOptimize(families);
    }
    state.counters["families"] = static_cast<double>(families);
    state.counters["cards"] = static_cast<double>(evolution.index.cards().size());
}
BENCHMARK(wholeEvolutionLoad)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        boards = index.boards(query).size();
        benchmark::DoNotOptimize(boards);
    }
    state.counters["boards"] = static_cast<double>(boards);
    state.counters["families"] = static_cast<double>(index.families().size());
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
    for (auto _ : state) {
        sets = index.setSummaries(SeriesID("series.3")).size();
        benchmark::DoNotOptimize(sets);
    }
    state.counters["sets"] = static_cast<double>(sets);
}
BENCHMARK(setSummariesOfASeries)->Unit(benchmark::kMillisecond);

} // namespace

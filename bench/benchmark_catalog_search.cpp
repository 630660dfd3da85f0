// Full-text search, name search and card detail over a generated catalog of 25,000 cards in 300 sets.
// Card names come from /work/shared/fixtures/catalog-sample.json when that file exists (read at run time only),
// else from a built-in list.
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "domain/models/catalog/catalog_card.h"
#include "domain/models/catalog/catalog_name_search.h"
#include "domain/models/catalog/search_query.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int seriesCount = 12;
constexpr int setCount = 300;
constexpr int cardCount = 25'000;
const char* const sampleCatalog = "/work/shared/fixtures/catalog-sample.json";

std::vector<std::string> builtInNames()
{
    return {"Pikachu",
            "Raichu",
            "Charizard",
            "Charmander",
            "Charmeleon",
            "Bulbasaur",
            "Ivysaur",
            "Venusaur",
            "Squirtle",
            "Blastoise",
            "Ho-Oh",
            "Farfetch'd",
            "Farfetch’d",
            "Mr. Mime",
            "Type: Null",
            "Mewtwo",
            "Mew",
            "Gengar",
            "Gardevoir ex",
            "Chi-Yu ex",
            "Lugia V",
            "Rayquaza VMAX",
            "Eevee",
            "Umbreon",
            "Sylveon",
            "Nidoran♀",
            "Nidoran♂",
            "Flabébé",
            "Snorlax",
            "Dragonite",
            "Professor's Research",
            "Boss's Orders",
            "Lt. Surge’s Strategy",
            "Nest Ball",
            "Ultra Ball",
            "Basic Fire Energy",
            "Basic Water Energy",
            "Double Turbo Energy",
            "Arven",
            "Iono"};
}

std::vector<std::string> cardNames()
{
    std::ifstream file(sampleCatalog);
    if (!file) {
        return builtInNames();
    }
    try {
        const auto document = nlohmann::json::parse(file);
        std::vector<std::string> names;
        for (const auto& card : document.at("cards")) {
            names.push_back(card.at("name").get<std::string>());
        }
        return names.empty() ? builtInNames() : names;
    } catch (const std::exception&) {
        return builtInNames();
    }
}

class CatalogDatabase {
public:
    CatalogDatabase()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("tessavane-bench-catalog-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(m_folder);
        database = std::make_unique<SQLiteDatabase>(m_folder / "bench.sqlite");
        database->open();
        database->ensureSchema("1.0.0");
        fill();
        CatalogStore(*database).repairEmptyCardsSearchIndex();
    }

    ~CatalogDatabase()
    {
        database.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::unique_ptr<SQLiteDatabase> database;
    std::vector<std::string> cardIDs;

private:
    void fill()
    {
        const auto names = cardNames();
        const std::vector<std::string> types{"Grass",    "Fire",  "Water",  "Lightning", "Psychic", "Fighting",
                                             "Darkness", "Metal", "Dragon", "Colorless", "Fairy"};
        const std::vector<std::string> rarities{"Common", "Uncommon", "Rare", "Rare Holo", "Double Rare"};
        std::mt19937 random(42);
        database->transaction([&] {
            for (std::size_t index = 0; index < types.size(); ++index) {
                database->run("INSERT INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) "
                              "VALUES (?, 'tcgdex', ?, ?, ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("tcgtype.tcgdex." + types[index], 1);
                                  statement.bind(types[index], 2);
                                  statement.bind(types[index], 3);
                                  statement.bind(types[index], 4);
                                  statement.bind(static_cast<std::int64_t>(index + 1), 5);
                              });
            }
            for (std::size_t index = 0; index < rarities.size(); ++index) {
                database->run("INSERT INTO rarities (id, provider, name, sort_order) VALUES (?, 'tcgdex', ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("rarity." + std::to_string(index), 1);
                                  statement.bind(rarities[index], 2);
                                  statement.bind(static_cast<std::int64_t>(index), 3);
                              });
            }
            for (int series = 0; series < seriesCount; ++series) {
                database->run("INSERT INTO series (id, provider, provider_series_id, name) VALUES (?, 'tcgdex', ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("series." + std::to_string(series), 1);
                                  statement.bind(std::to_string(series), 2);
                                  statement.bind("Series " + std::to_string(series), 3);
                              });
            }
            for (int set = 0; set < setCount; ++set) {
                database->run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                              "official_card_count) VALUES (?, 'tcgdex', ?, ?, ?, ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("set." + std::to_string(set), 1);
                                  statement.bind(std::to_string(set), 2);
                                  statement.bind("series." + std::to_string(set % seriesCount), 3);
                                  statement.bind("Expansion " + std::to_string(set), 4);
                                  statement.bind(
                                      std::to_string(1999 + set / 12) + "-0" + std::to_string(1 + set % 9) + "-15", 5);
                                  statement.bind(static_cast<std::int64_t>(cardCount / setCount), 6);
                              });
            }
            for (int card = 0; card < cardCount; ++card) {
                const auto id = "card." + std::to_string(card);
                const auto& name = names[random() % names.size()];
                const auto number = std::to_string(card / setCount + 1);
                database->run(
                    "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                    "set_total, supertype, hp, stage, rarity_id, release_date, created_at, updated_at) "
                    "VALUES (?, 'tcgdex', ?, ?, ?, ?, ?, 'Pokemon', ?, 'Basic', ?, '2020-01-01', "
                    "'2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                    [&](SQLiteStatement& statement) {
                        statement.bind(id, 1);
                        statement.bind(std::to_string(card), 2);
                        statement.bind("set." + std::to_string(card % setCount), 3);
                        statement.bind(name, 4);
                        statement.bind(number, 5);
                        statement.bind(static_cast<std::int64_t>(cardCount / setCount), 6);
                        statement.bind(static_cast<std::int64_t>(30 + (card % 30) * 10), 7);
                        statement.bind("rarity." + std::to_string(card % rarities.size()), 8);
                    });
                database->run("INSERT INTO card_types (card_id, tcg_type_id) VALUES (?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind(id, 1);
                                  statement.bind("tcgtype.tcgdex." + types[card % types.size()], 2);
                              });
                for (int attack = 0; attack < 2; ++attack) {
                    const auto attackID = id + ".attack." + std::to_string(attack);
                    database->run("INSERT INTO card_attacks (id, card_id, name, damage, display_order) VALUES "
                                  "(?, ?, ?, '30', ?);",
                                  [&](SQLiteStatement& statement) {
                                      statement.bind(attackID, 1);
                                      statement.bind(id, 2);
                                      statement.bind(attack == 0 ? std::string("Tackle") : std::string("Flare Blitz"),
                                                     3);
                                      statement.bind(static_cast<std::int64_t>(attack), 4);
                                  });
                    database->run("INSERT INTO card_attack_costs (id, attack_id, energy_name, quantity, display_order) "
                                  "VALUES (?, ?, 'Colorless', 1, 0);",
                                  [&](SQLiteStatement& statement) {
                                      statement.bind(attackID + ".cost.0", 1);
                                      statement.bind(attackID, 2);
                                  });
                }
                cardIDs.push_back(id);
            }
        });
    }

    std::filesystem::path m_folder;
};

CatalogDatabase& catalog()
{
    static CatalogDatabase instance;
    return instance;
}

void searchCatalogCards(benchmark::State& state)
{
    auto& database = *catalog().database;
    SearchQuery query;
    query.text = "Charizard";
    query.limit = 60;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CatalogStore(database).searchCatalogCards(query));
    }
}
BENCHMARK(searchCatalogCards)->Unit(benchmark::kMillisecond);

void searchCatalogCardsCount(benchmark::State& state)
{
    auto& database = *catalog().database;
    SearchQuery query;
    query.text = "Charizard";
    for (auto _ : state) {
        benchmark::DoNotOptimize(CatalogStore(database).searchCatalogCardsCount(query));
    }
}
BENCHMARK(searchCatalogCardsCount)->Unit(benchmark::kMillisecond);

void searchCardsRanked(benchmark::State& state)
{
    auto& database = *catalog().database;
    SearchQuery query;
    query.text = "Pikachu Expansion";
    query.limit = 60;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CatalogStore(database).searchCards(query));
    }
}
BENCHMARK(searchCardsRanked)->Unit(benchmark::kMillisecond);

void searchCardsByName(benchmark::State& state)
{
    auto& database = *catalog().database;
    CatalogNameSearchQuery query{.text = "farfetchd", .limit = 40, .offset = 0, .hints = {}, .setID = std::nullopt};
    query.hints.collectorNumber = "12";
    query.hints.hp = 60;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CatalogStore(database).searchCardsByName(query));
    }
}
BENCHMARK(searchCardsByName)->Unit(benchmark::kMillisecond);

void cardDetail(benchmark::State& state)
{
    auto& database = *catalog().database;
    const auto& ids = catalog().cardIDs;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CatalogStore(database).cardDetail(CardID(ids[next])));
        next = (next + 7919) % ids.size();
    }
}
BENCHMARK(cardDetail)->Unit(benchmark::kMicrosecond);

} // namespace

// The manual match search of a scan review over a generated catalog of 20,000 cards: one search as the review runs
// it (the count of all matches, then a page of 25 ordered by the scan's hints) for two-character queries, the
// shortest that reach the catalog and so the ones matching the most cards ("ar" is in 15 % of real card names).
// Card names cycle through the real names of /work/shared/fixtures/catalog-sample.json when that file exists (read
// at run time only), else through a built-in list. Ceiling: at most 10 ms per search (the median of the
// iterations); a case past it fails with its figures and the program exits non-zero.
#include "case_ceilings.h"
#include "data/stores/catalog/catalog_store.h"
#include "generated_collection.h"
#include "models/catalog/catalog_name_search.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int matchSearchCardCount = 20'000;
constexpr double searchCeilingMilliseconds = 10;

std::vector<std::string> matchSearchNames()
{
    std::vector<std::string> names;
    if (std::ifstream file("/work/shared/fixtures/catalog-sample.json"); file) {
        try {
            for (const auto& card : nlohmann::json::parse(file).at("cards")) {
                names.push_back(card.at("name").get<std::string>());
            }
        } catch (const std::exception&) {
            names.clear();
        }
    }
    if (names.empty()) {
        names = {"Pikachu",
                 "Pichu",
                 "Raichu",
                 "Pidgey",
                 "Charizard",
                 "Charmander",
                 "Mr. Mime",
                 "Farfetch’d",
                 "Ho-Oh",
                 "Mewtwo",
                 "Gengar",
                 "Gardevoir ex",
                 "Chi-Yu ex",
                 "Lugia V",
                 "Eevee",
                 "Snorlax",
                 "Nest Ball",
                 "Ultra Ball",
                 "Arven",
                 "Iono",
                 "Boss's Orders",
                 "Professor's Research",
                 "Basic Fire Energy",
                 "Double Turbo Energy"};
    }
    return names;
}

class MatchSearchCatalog : public bench::ScratchDatabase {
public:
    MatchSearchCatalog()
        : ScratchDatabase("match-search")
    {
        // One owned copy: the generated layout always adds at least one.
        bench::fillGeneratedCollection(*database, {.cards = matchSearchCardCount, .items = 1});
        const auto names = matchSearchNames();
        database->transaction([&] {
            for (int card = 1; card <= matchSearchCardCount; ++card) {
                database->run("UPDATE cards SET name = ?, hp = ? WHERE id = ?;", [&](SQLiteStatement& statement) {
                    statement.bind(names[static_cast<std::size_t>(card) % names.size()], 1);
                    statement.bind(static_cast<std::int64_t>(30 + (card % 20) * 10), 2);
                    statement.bind("card-" + std::to_string(card), 3);
                });
            }
        });
        CatalogStore(*database).repairEmptyCardsSearchIndex();
    }
};

MatchSearchCatalog& matchSearchCatalog()
{
    static MatchSearchCatalog instance;
    return instance;
}

// As the review asks: the scan read a collector number and hit points, which only order the matches.
CatalogNameSearchQuery matchSearchQuery(const std::string& text)
{
    CatalogNameSearchQuery query{.text = text, .limit = 25, .offset = 0, .hints = {}, .setID = std::nullopt};
    query.hints.collectorNumber = "58";
    query.hints.hp = 60;
    return query;
}

void twoCharacterMatchSearch(benchmark::State& state, const char* text)
{
    CatalogStore store(*matchSearchCatalog().database);
    const auto query = matchSearchQuery(text);
    std::int64_t matches = 0;
    const auto search = [&] {
        matches = store.searchCardsByNameCount(query);
        auto page = store.searchCardsByName(query);
        benchmark::DoNotOptimize(page);
    };
    bench::timeUnderCeiling(state, "a search took", searchCeilingMilliseconds, search);
    if (matches == 0) {
        bench::failWrongResult(state, "the query matched no card");
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK_CAPTURE(twoCharacterMatchSearch, pi, "pi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(twoCharacterMatchSearch, ch, "ch")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(twoCharacterMatchSearch, ar, "ar")->Unit(benchmark::kMillisecond);

} // namespace

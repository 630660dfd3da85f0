// Full-text search, name search and card detail over a generated catalog of 25,000 cards in 300 sets, and over
// the real catalog /work/shared/fixtures/catalog-full.json.xz loaded through the store when that file exists.
// Card names of the generated catalog come from /work/shared/fixtures/catalog-sample.json when that file exists
// (read at run time only), else from a built-in list. The query-table benchmarks run every query of the table
// through the store and as raw FTS5 SQL on the same file, and report the medians and their ratio as counters. The
// launch case times the database steps of every start on the real catalog.
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "generated_catalog_rows.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/search_query.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

// Cards are dealt to sets in turn, so set 0 gets cards 0, 300, 600 and so on. 25,000 does not
// divide evenly by 300: sets 0 to 99 hold 84 cards, the other 200 hold 83.
constexpr int seriesCount = 12;
constexpr int setCount = 300;
constexpr int cardCount = 25'000;
const char* const sampleCatalog = "/work/shared/fixtures/catalog-sample.json";

// The list mixes straight and typographic apostrophes, hyphens, accents, a colon and symbols, so
// the text handling of the index and the queries gets work to do. With these 40 names, one name
// falls on about 625 of the 25,000 cards.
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

// The result is never empty, which fill() relies on when it takes a remainder by the list's size.
// Duplicates in the sample are kept, so a name that occurs twice there is drawn twice as often.
std::vector<std::string> cardNames()
{
    std::ifstream file(sampleCatalog);
    if (!file) {
        return builtInNames();
    }
    // Both at() and get() throw on a missing key or a wrong type, as parse() does on broken JSON.
    // One bad card therefore discards the names read so far and the built-in list is used whole,
    // not a mix of the two.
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

// The base class is constructed first, so the database is there when the constructor body fills
// it. Apart from the names, the rows are computed from loop counters alone.
class CatalogDatabase : public bench::ScratchDatabase {
public:
    CatalogDatabase()
        : ScratchDatabase("catalog")
    {
        fill();
        // The search index is repaired once, after fill() has committed all the rows, so the
        // searches have something to find.
        CatalogStore(*database).repairEmptyCardsSearchIndex();
    }

    // Position i holds the id "card.i", in insertion order.
    std::vector<std::string> cardIDs;

private:
    void fill()
    {
        const auto names = cardNames();
        const std::vector<std::string> types{"Grass",    "Fire",  "Water",  "Lightning", "Psychic", "Fighting",
                                             "Darkness", "Metal", "Dragon", "Colorless", "Fairy"};
        const std::vector<std::string> rarities{"Common", "Uncommon", "Rare", "Rare Holo", "Double Rare"};
        // A fixed seed makes the names repeat from run to run as long as the name list is the
        // same. The standard fixes the output of mt19937 but not that of its distributions, hence
        // the plain remainder further down.
        std::mt19937 random(42);
        // One transaction around all the inserts: outside one, SQLite would commit each statement
        // separately, and there are six rows for each card. Rows go in before the rows that name
        // them: types, rarities, series and sets first, then the cards with their types, attacks
        // and costs.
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
            // The sets below refer to the ids series.0 to series.11, so the series must exist
            // under those names.
            bench::insertNumberedSeries(*database, seriesCount);
            for (int set = 0; set < setCount; ++set) {
                database->run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                              "official_card_count) VALUES (?, 'tcgdex', ?, ?, ?, ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("set." + std::to_string(set), 1);
                                  statement.bind(std::to_string(set), 2);
                                  statement.bind("series." + std::to_string(set % seriesCount), 3);
                                  statement.bind("Expansion " + std::to_string(set), 4);
                                  // The remainder keeps the month between 1 and 9, so the literal
                                  // zero always gives two digits. Set 299 becomes 1999 + 24 = 2023
                                  // and month 1 + 2 = 3, that is 2023-03-15.
                                  statement.bind(
                                      std::to_string(1999 + set / 12) + "-0" + std::to_string(1 + set % 9) + "-15", 5);
                                  // Integer division gives 83 for every set, also for the first
                                  // hundred that hold 84 cards.
                                  statement.bind(static_cast<std::int64_t>(cardCount / setCount), 6);
                              });
            }
            for (int card = 0; card < cardCount; ++card) {
                const auto id = "card." + std::to_string(card);
                const auto& name = names[random() % names.size()];
                // The quotient numbers the cards within a set while the remainder picks the set,
                // so the pair is unique. Card 3303 is number 12 of set 3; the highest number is
                // 84, from 24,999 / 300 + 1.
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
                        // Gives 30 to 320 in steps of 10. As 30 divides 300, all cards of one set
                        // share the same value.
                        statement.bind(static_cast<std::int64_t>(30 + (card % 30) * 10), 7);
                        // There are 5 rarities and 5 divides 300, so a set's cards share one
                        // rarity too. The 11 types below do not divide 300, so types vary within a
                        // set.
                        statement.bind("rarity." + std::to_string(card % rarities.size()), 8);
                    });
                database->run("INSERT INTO card_types (card_id, tcg_type_id) VALUES (?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind(id, 1);
                                  statement.bind("tcgtype.tcgdex." + types[card % types.size()], 2);
                              });
                for (int attack = 0; attack < 2; ++attack) {
                    // Attack ids extend the card's id and cost ids extend the attack's, as in
                    // card.7.attack.1.cost.0, which keeps them unique over the whole table.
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
};

// The database is built on the first call and then shared by the benchmarks on generated data.
// They call this before their timing loop starts, so building it is not measured, and a run that
// selects none of them does not build it.
CatalogDatabase& catalog()
{
    static CatalogDatabase instance;
    return instance;
}

// The store is constructed inside the loop, so its construction counts towards the time. With the
// built-in names about 625 cards match, of which the query asks for 60.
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

// The counterpart of the page search above: the same text, but only the number of matches, with
// the query's limit left at its default.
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
    // The two words come from different places: the first is a card name, the second begins the
    // name of all 300 sets.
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
    // The text has no apostrophe, while the built-in list spells the name with one, in two forms.
    CatalogNameSearchQuery query{.text = "farfetchd", .limit = 40, .offset = 0, .hints = {}, .setID = std::nullopt};
    // Number 12 belongs to cards 3300 to 3599, and an hp of 60 to cards whose index leaves 3 when
    // divided by 30. Both hints together fit only ten cards: 3303, 3333 and so on to 3573.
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
        // The step shares no factor with 25,000, so every card is visited once before any repeats,
        // in jumps that keep neighbours apart: 0, 7919, 15838, 23757, then 31676 - 25000 = 6676.
        next = (next + 7919) % ids.size();
    }
}
BENCHMARK(cardDetail)->Unit(benchmark::kMicrosecond);

// ---- Real catalog ----

// The whole English catalog stored card by card through the store in one transaction, then indexed once.
class RealCatalogDatabase : public bench::ScratchDatabase {
public:
    explicit RealCatalogDatabase(const bench::IngestCatalog& catalog)
        : ScratchDatabase("real-catalog")
    {
        for (const auto& id : bench::storeCatalogCardByCard(*database, catalog)) {
            // Kept as plain strings, as in the generated catalog, so that the detail benchmarks
            // build a CardID from either list in the same way.
            cardIDs.push_back(id.rawValue());
        }
        CatalogStore(*database).repairEmptyCardsSearchIndex();
    }

    std::vector<std::string> cardIDs;
};

// Only the first call uses its argument: it builds the instance, and later calls return that one
// whatever they pass. All callers here pass the same document.
RealCatalogDatabase& realCatalog(const bench::IngestCatalog& catalog)
{
    static RealCatalogDatabase instance(catalog);
    return instance;
}

// Words, 3-letter prefixes, multi-word names, apostrophes, hyphens, accents, collector numbers, one- and
// two-character words, short numbers and no-hit text.
const std::vector<std::string>& queryTable()
{
    // 35 entries, nine of which isShortQuery() counts as short: 075, p, V, ex, ik, GX, 25, 7 and
    // 025. Adding or removing entries shifts all the medians, so figures compare only between runs
    // with the same table.
    static const std::vector<std::string> queries{"Pikachu",
                                                  "Charizard",
                                                  "Energy",
                                                  "Professor",
                                                  "Pik",
                                                  "Cha",
                                                  "Ele",
                                                  "Mew",
                                                  "Charizard ex",
                                                  "Mr. Mime",
                                                  "Professor's Research",
                                                  "Boss's Orders",
                                                  "Farfetch'd",
                                                  "Farfetch’d",
                                                  "farfetchd",
                                                  "Ho-Oh",
                                                  "Chi-Yu ex",
                                                  "Porygon-Z",
                                                  "Flabébé",
                                                  "Pokémon Center",
                                                  "TG01",
                                                  "SV49",
                                                  "075",
                                                  "p",
                                                  "V",
                                                  "ex",
                                                  "ik",
                                                  "GX",
                                                  "25",
                                                  "7",
                                                  "025",
                                                  "Pikachu 25",
                                                  "Nest Ball",
                                                  "zzqx",
                                                  "Xyzzy Plugh"};
    return queries;
}

// The same text as a bare FTS5 match: the page of 50 by name with the card row, and the match count.
std::int64_t rawFullTextPageAndCount(SQLiteDatabase& database, const std::string& text)
{
    // The store's own function builds the match expression, so the raw side parses the text by the
    // same rule. Text that gives no expression runs no SQL at all, which makes the raw time almost
    // zero.
    const auto match = CatalogStore::ftsMatch(text);
    if (!match) {
        return 0;
    }
    const auto bind = [&](SQLiteStatement& statement) { statement.bind(*match, 1); };
    const auto page =
        database.query("SELECT c.id, c.name FROM cards_fts f JOIN cards c ON c.id = f.card_id WHERE cards_fts MATCH ? "
                       "ORDER BY c.name COLLATE NOCASE, c.id LIMIT 50;",
                       bind, [](SQLiteStatement& row) { return row.string(0); });
    // Counts all matches without the join to cards and without the page's limit.
    const auto count = database.queryOne("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH ?;", bind,
                                         [](SQLiteStatement& row) { return row.int64(0); });
    // The sum only ties both results into one value the caller can keep alive: 625 matches give 50
    // + 625 = 675. A missing count adds nothing.
    return static_cast<std::int64_t>(page.size()) + count.value_or(0);
}

// The page size equals the LIMIT of the raw query, so both sides fetch equally long pages; change
// them together. The signature must stay that of the search parameter of queryTableAgainstRaw().
std::int64_t browserPageAndCount(SQLiteDatabase& database, const std::string& text)
{
    SearchQuery query;
    query.text = text;
    query.limit = 50;
    CatalogStore store(database);
    return static_cast<std::int64_t>(store.searchCatalogCards(query).size()) + store.searchCatalogCardsCount(query);
}

// The same page size and signature as browserPageAndCount(), but through the name search, with
// empty hints and no set filter.
std::int64_t namePageAndCount(SQLiteDatabase& database, const std::string& text)
{
    const CatalogNameSearchQuery query{.text = text, .limit = 50, .offset = 0, .hints = {}, .setID = std::nullopt};
    CatalogStore store(database);
    return static_cast<std::int64_t>(store.searchCardsByName(query).size()) + store.searchCardsByNameCount(query);
}

// One- and two-character texts and numbers of up to three digits.
bool isShortQuery(const std::string& text)
{
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // size() counts bytes, so an accented letter counts as two in UTF-8. "025" is short as three
    // digits, "Pik" is not, and neither is a four-digit number.
    return text.size() <= 2 || (digits && text.size() <= 3);
}

// Takes a copy because it sorts. It needs at least one value: for an empty list the even branch
// would read before the start. For 4, 1, 3, 2 the result is (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Every iteration runs each query of the table through the store and as raw FTS5; the counters give the median
// milliseconds per query of both, the median of the per-query ratios and their geometric mean, and the slowest
// store median among the short queries.
void queryTableAgainstRaw(benchmark::State& state, SQLiteDatabase& database,
                          std::int64_t (*search)(SQLiteDatabase&, const std::string&))
{
    using Clock = std::chrono::steady_clock;
    const auto& queries = queryTable();
    // One list of samples per query, at the query's position in the table, so that each query gets
    // its own median before queries are compared.
    std::vector<std::vector<double>> storeTimes(queries.size());
    std::vector<std::vector<double>> rawTimes(queries.size());
    for (auto _ : state) {
        for (std::size_t index = 0; index < queries.size(); ++index) {
            // The store and the raw search of one query run back to back, so a slow spell of the
            // machine tends to hit both. The store always goes first. The time the library reports
            // for an iteration covers the whole table on both sides; only the counters are per
            // query.
            auto start = Clock::now();
            benchmark::DoNotOptimize(search(database, queries[index]));
            storeTimes[index].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            start = Clock::now();
            benchmark::DoNotOptimize(rawFullTextPageAndCount(database, queries[index]));
            rawTimes[index].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::vector<double> storeMedians, rawMedians, ratios;
    double logRatioSum = 0;
    double slowestShort = 0;
    for (std::size_t index = 0; index < queries.size(); ++index) {
        storeMedians.push_back(median(storeTimes[index]));
        if (isShortQuery(queries[index])) {
            slowestShort = std::max(slowestShort, storeMedians.back());
        }
        rawMedians.push_back(median(rawTimes[index]));
        // The floor of a millionth of a millisecond keeps the division finite when the raw side
        // had nothing to run and its median is close to zero.
        ratios.push_back(storeMedians.back() / std::max(rawMedians.back(), 1e-6));
        // Summing logarithms and taking the exponential of their mean gives the geometric mean, in
        // which ratios of 0.5 and 2 cancel to 1; their plain mean would be 1.25.
        logRatioSum += std::log(ratios.back());
        // Any value of the variable turns this on, even an empty one. Printing happens after the
        // timing loop and so does not affect the figures.
        if (std::getenv("TESSAVANE_BENCH_QUERIES")) {
            std::fprintf(stderr, "%-24s store %8.3f ms  raw %8.3f ms\n", queries[index].c_str(), storeMedians.back(),
                         rawMedians.back());
        }
    }
    state.counters["store_median_ms"] = median(storeMedians);
    state.counters["raw_median_ms"] = median(rawMedians);
    // This differs from median_ratio below, which pairs each query with itself. With store medians
    // 1, 4, 9 and raw medians 1, 2, 9 this gives 4 / 2 = 2, while the ratios 1, 2, 1 have a median
    // of 1.
    state.counters["ratio_of_medians"] = median(storeMedians) / median(rawMedians);
    state.counters["median_ratio"] = median(ratios);
    state.counters["geomean_ratio"] = std::exp(logRatioSum / static_cast<double>(queries.size()));
    state.counters["queries"] = static_cast<double>(queries.size());
    state.counters["short_max_ms"] = slowestShort;
}

// Walks the ids with the same step as cardDetail(). The list must not be empty, and each id is
// visited before a repeat as long as its size is not a multiple of 7919.
void cardDetailCycle(benchmark::State& state, SQLiteDatabase& database, const std::vector<std::string>& ids)
{
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CatalogStore(database).cardDetail(CardID(ids[next])));
        next = (next + 7919) % ids.size();
    }
}

// What a launch does to the database file before the window opens, on a catalog no one changed since the last
// launch: open, the schema check, the repair of the catalog's search rows and the collection's. Without the record
// of the last check (an older build's file, or one changed since), the repair reads the catalog in full.
void launchDatabaseSteps(benchmark::State& state, SQLiteDatabase& database, bool recorded)
{
    for (auto _ : state) {
        // The record is removed in every iteration, not once before the loop, so no iteration can
        // profit from a record left by the one before. The timer is paused so that the delete is
        // not counted.
        if (!recorded) {
            state.PauseTiming();
            database.run("DELETE FROM database_metadata WHERE key = ?;", [](SQLiteStatement& statement) {
                statement.bind(std::string(CatalogStore::searchRowsRecordKey), 1);
            });
            state.ResumeTiming();
        }
        // The close is inside the timed span as well. Each iteration leaves the same object open
        // again, so the next iteration and other benchmarks on this database can go on using it.
        database.close();
        database.open();
        // The stale record is dealt with before the schema check and the repairs come after it, so
        // they work on the schema that ensureSchema() leaves. Keep this order in step with the
        // real start, or the figure no longer stands for one.
        CatalogStore(database).dropStaleSearchRowsRecord();
        database.ensureSchema("1.0.0");
        CatalogStore(database).repairEmptyCardsSearchIndexIfPresent();
        CollectionStore(database).realignCollectionSearchRows();
    }
}

void generatedBrowserSearchTable(benchmark::State& state)
{
    queryTableAgainstRaw(state, *catalog().database, browserPageAndCount);
}
// With a fixed count the function runs once and each query gets 15 samples, an odd number, so its
// median is one measured time and not the mean of two.
BENCHMARK(generatedBrowserSearchTable)->Unit(benchmark::kMillisecond)->Iterations(15);

void generatedNameSearchTable(benchmark::State& state)
{
    queryTableAgainstRaw(state, *catalog().database, namePageAndCount);
}
BENCHMARK(generatedNameSearchTable)->Unit(benchmark::kMillisecond)->Iterations(15);

// Registered only when the real catalog can be read, so the program runs without it.
const bool realCatalogRegistered = [] {
    // Static because the registered lambdas run long after this one has returned. It also lets
    // them use the document without capturing it.
    static const auto document = bench::readFullCatalog();
    if (!document) {
        return false;
    }
    benchmark::RegisterBenchmark("realBrowserSearchTable",
                                 [](benchmark::State& state) {
                                     queryTableAgainstRaw(state, *realCatalog(*document).database, browserPageAndCount);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark("realNameSearchTable",
                                 [](benchmark::State& state) {
                                     queryTableAgainstRaw(state, *realCatalog(*document).database, namePageAndCount);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark("realCardDetail", [](benchmark::State& state) {
        auto& real = realCatalog(*document);
        cardDetailCycle(state, *real.database, real.cardIDs);
    })->Unit(benchmark::kMicrosecond);
    // The two launch cases differ only in the last argument: true leaves the record of the last
    // check alone, false deletes it before every iteration. They share their database with the
    // search and detail cases above and reopen it as they go.
    benchmark::RegisterBenchmark("realLaunchDatabaseSteps", [](benchmark::State& state) {
        launchDatabaseSteps(state, *realCatalog(*document).database, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("realLaunchDatabaseStepsUnrecorded", [](benchmark::State& state) {
        launchDatabaseSteps(state, *realCatalog(*document).database, false);
    })->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

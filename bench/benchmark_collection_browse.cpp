// Browse page, its count and the collection totals on 100,000 owned copies over a 25,000-card catalog with two print
// variants per card and collector numbers as real sets print them ("7", "025", "12a", "SV001", "TG05"). The page +
// count cases run each query through the store and as plain SQL (the page with its display joins in one statement,
// the count with the joins its filter needs) on the same connection in the same run; the sorted-page cases run one
// page of every sort order in both directions, first and 10,000 copies deep. Every owned card and variant has one
// TCGplayer price: the value-band page runs with the usable prices the analytics valuation gives and, beside it, with
// none (what the collection page had before that valuation); through the repository, a first page with its count
// values the collection once and the next page not again. Every sort's first and deep page with its count runs
// through the store and, back to back, as one statement walking the order's index by the order terms spelled out in
// baselines/collection_index_order.h, never the store's; ceiling: the store within 3x that statement (the median of
// the per-iteration ratios), a case past it fails with its figures and the program exits non-zero.
#include "baselines/collection_index_order.h"
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/stores/analytics/analytics_usable_price_store.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "models/collection/collection_sort.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int seriesCount = 10;
constexpr int setCount = 125;
constexpr int cardCount = 25'000;
constexpr int itemCount = 100'000;

class CollectionDatabase : public bench::ScratchDatabase {
public:
    CollectionDatabase()
        : ScratchDatabase("collection")
    {
        fill();
    }

private:
    void fill()
    {
        const auto count = [](int n) { return std::to_string(n); };
        // 5,000 names (each reprinted five times): one of 40 stems, two letters and an ending, some with a suffix
        // word, so "pika" finds 1 card in 40 and "pikaqa" about 1 in 1,000.
        const std::string stems = "PikaCharBulbSquiEeveGyarSnorDragGengLucaGarcTyraBlasVenaRyukUmbrEspeFlarJolt"
                                  "VapoLeafGlacSylvAlakMachOnixStarMewtLugiHoohSuicEnteRaikCeleJiraDeoxGiraPalkDial";
        const std::string cardName = "substr('" + stems +
                                     "', 1 + 4 * (i % 40), 4) || char(97 + (i / 40) % 26) || "
                                     "char(97 + (i / 1040) % 5) || 'on' || "
                                     "CASE i % 7 WHEN 0 THEN ' ex' WHEN 1 THEN ' V' ELSE '' END";
        // About one card in fifteen numbered with letters, one in thirty with a letter after the number, a quarter
        // of the rest with leading zeros.
        const std::string collectorNumber = "CASE WHEN i % 30 = 0 THEN printf('SV%03d', i % 120 + 1) "
                                            "WHEN i % 30 = 1 THEN printf('TG%02d', i % 30 + 1) "
                                            "WHEN i % 30 = 2 THEN ((i % 200) + 1) || 'a' "
                                            "WHEN i % 4 = 0 THEN printf('%03d', (i % 200) + 1) "
                                            "ELSE (i % 200) + 1 END";
        // A copy's card from a fixed scramble of its number, so every run owns the same cards.
        const std::string ownedCard = "(((i * 2654435761) % 4294967291) % " + count(cardCount) + " + 1)";
        database->transaction([&] {
            database->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 19)\n"
                              "INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, "
                              "layout_columns, layout_rows) SELECT 'loc-binder-' || i, 'loc-main', 'Binder ' || i, "
                              "'binder', i, 3, 3 FROM n;");
            database->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              count(seriesCount) +
                              ")\n"
                              "INSERT INTO series (id, provider, provider_series_id, name) "
                              "SELECT 'series-' || i, 'tcgdex', 's' || i, 'Series ' || i FROM n;");
            database->execute(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count(setCount) +
                ")\n"
                "INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                "official_card_count) SELECT 'set-' || i, 'tcgdex', 'set' || i, 'series-' || (i % " +
                count(seriesCount) + " + 1), 'Set ' || i, printf('%04d-01-01', 1999 + i % 25), 200 FROM n;");
            database->execute(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count(cardCount) +
                ")\n"
                "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                "supertype, rarity_id, release_date, created_at, updated_at) "
                "SELECT 'card-' || i, 'tcgdex', 'c' || i, 'set-' || (i % " +
                count(setCount) + " + 1), " + cardName + ", " + collectorNumber +
                ", "
                "CASE i % 10 WHEN 0 THEN 'Trainer' WHEN 1 THEN 'Energy' ELSE 'Pokemon' END, NULL, "
                "printf('%04d-06-01', 1999 + i % 25), '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' "
                "FROM n;");
            database->execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                              "is_default, created_at) SELECT id || '-normal', id, 'tcgdex', 'normal', 'Normal', 1, "
                              "created_at FROM cards UNION ALL SELECT id || '-reverse', id, 'tcgdex', 'reverse', "
                              "'Reverse Holo', 0, created_at FROM cards;");
            database->execute("INSERT INTO card_images (id, card_id, kind, provider, remote_url, created_at, "
                              "updated_at) SELECT id || '.small', id, 'cardSmall', 'tcgdex', "
                              "'https://assets.example/' || id || '/low.webp', created_at, updated_at FROM cards;");
            database->execute(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count(itemCount) +
                ")\n"
                "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, condition_id, is_graded, "
                "purchase_price, location_id, is_for_trade, estimated_value, created_at, updated_at) "
                "SELECT printf('item-%06d', i), 'card-' || " +
                ownedCard + ", CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN 'card-' || " + ownedCard +
                " || '-normal' ELSE 'card-' || " + ownedCard +
                " || '-reverse' END, 1 + i % 3, CASE WHEN i % 11 = 0 THEN NULL WHEN i % 6 = 0 THEN 'cond-mint' "
                "WHEN i % 6 = 1 THEN 'cond-near-mint' WHEN i % 6 = 2 THEN 'cond-lightly-played' "
                "WHEN i % 6 = 3 THEN 'cond-moderately-played' WHEN i % 6 = 4 THEN 'cond-heavily-played' "
                "ELSE 'cond-damaged' END, "
                "i % 20 = 0, (i % 50) + 0.99, "
                "CASE WHEN i % 10 < 3 THEN NULL WHEN i % 10 = 3 THEN 'loc-main' ELSE 'loc-binder-' || (i % 19 + 1) "
                "END, "
                "i % 7 = 0, CASE WHEN i % 5 = 0 THEN NULL ELSE (i % 300) * 0.25 END, "
                "strftime('%Y-%m-%dT%H:%M:%fZ', '2020-01-01', '+' || i || ' minutes'), "
                "'2024-01-01T00:00:00.000Z' FROM n;");
            // Each row under its copy's rowid, as the store writes them.
            database->execute("INSERT INTO collection_fts (rowid, item_id, name, pokemon_names, set_name, "
                              "series_name, collector_number, rarity, artist, location_path, notes, "
                              "certification_number) SELECT ci.rowid, ci.id, c.name, '', st.name, s.name, "
                              "c.collector_number, '', '', '', '  ', '' "
                              "FROM collection_items ci JOIN cards c ON c.id = ci.card_id "
                              "JOIN sets st ON st.id = c.set_id JOIN series s ON s.id = st.series_id;");
        });
        database->execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                          "market_text, retrieved_at, observation_hash, data_source, marketplace_name) "
                          "SELECT 'p-' || owned.card_id || '-' || COALESCE(owned.card_variant_id, ''), "
                          "owned.card_id, owned.card_variant_id, 'mkt-tcgplayer', 'USD', "
                          "printf('%d.%02d', abs(random()) % 40, abs(random()) % 100), "
                          "'2024-05-01T00:00:00.000Z', lower(hex(randomblob(16))), 'tcgdex', 'mkt-tcgplayer' "
                          "FROM (SELECT DISTINCT card_id, card_variant_id FROM collection_items) owned;");
        // Copies written by SQL, as a file of another build holds them: their stacks are built as at launch.
        CollectionStore(*database).realignCollectionStacks();
        // Observations written by SQL: their newest are kept as an opened file has them.
        PricingStore(*database).rebuildNewestObservations();
        // Only for the statements that read a set or series page by one index walk.
        database->execute("CREATE INDEX bench_sets_name ON sets (name COLLATE NOCASE);"
                          "CREATE INDEX bench_series_name ON series (name COLLATE NOCASE);"
                          "CREATE INDEX bench_sets_series ON sets (series_id, name COLLATE NOCASE);");
        // The log's thread is still copying the fill back into the file: the first case would share the core with it.
        database->checkpointWAL();
    }
};

CollectionDatabase& shared()
{
    static CollectionDatabase database;
    return database;
}

CollectionQuery pageQuery(CollectionSort sort)
{
    CollectionQuery query;
    query.sort = sort;
    query.limit = 60;
    query.offset = 600;
    return query;
}

void BM_BrowsePageRecentlyAdded(benchmark::State& state)
{
    auto& db = *shared().database;
    const auto query = pageQuery(CollectionSort::recentlyAdded);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
    }
}
BENCHMARK(BM_BrowsePageRecentlyAdded)->Unit(benchmark::kMillisecond);

void BM_BrowsePageByNameFiltered(benchmark::State& state)
{
    auto& db = *shared().database;
    auto query = pageQuery(CollectionSort::name);
    query.rawOnly = true;
    query.cardCategory = CollectionCardCategoryFilter::pokemon;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
    }
}
BENCHMARK(BM_BrowsePageByNameFiltered)->Unit(benchmark::kMillisecond);

void BM_BrowsePageSearch(benchmark::State& state)
{
    auto& db = *shared().database;
    auto query = pageQuery(CollectionSort::name);
    query.text = "pika";
    query.offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
    }
}
BENCHMARK(BM_BrowsePageSearch)->Unit(benchmark::kMillisecond);

void BM_BrowsePageStacks(benchmark::State& state)
{
    auto& db = *shared().database;
    auto query = pageQuery(CollectionSort::recentlyAdded);
    query.aggregateStacks = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
    }
}
BENCHMARK(BM_BrowsePageStacks)->Unit(benchmark::kMillisecond);

void BM_BrowseCount(benchmark::State& state)
{
    auto& db = *shared().database;
    const auto query = pageQuery(CollectionSort::recentlyAdded);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollectionCount(query, {}));
    }
}
BENCHMARK(BM_BrowseCount)->Unit(benchmark::kMillisecond);

void BM_BrowseCountStacks(benchmark::State& state)
{
    auto& db = *shared().database;
    auto query = pageQuery(CollectionSort::recentlyAdded);
    query.aggregateStacks = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollectionCount(query, {}));
    }
}
BENCHMARK(BM_BrowseCountStacks)->Unit(benchmark::kMillisecond);

void BM_BrowsePageStacksDeep(benchmark::State& state)
{
    auto& db = *shared().database;
    auto query = pageQuery(CollectionSort::recentlyAdded);
    query.aggregateStacks = true;
    query.offset = 10'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
    }
}
BENCHMARK(BM_BrowsePageStacksDeep)->Unit(benchmark::kMillisecond);

void BM_CollectionSnapshot(benchmark::State& state)
{
    auto& db = *shared().database;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).collectionSnapshot());
    }
}
BENCHMARK(BM_CollectionSnapshot)->Unit(benchmark::kMillisecond);

// One page of the copies whose usable price lies between 5 and 10 dollars: with the analytics valuation (arg 1) and
// with the stand-in that knew no price (arg 0).
void BM_BrowsePageValueBand(benchmark::State& state)
{
    auto& db = *shared().database;
    CollectionQuery query = pageQuery(CollectionSort::recentlyAdded);
    query.offset = 0;
    query.valueBand = AnalyticsValueBand::fiveToTen;
    const bool valued = state.range(0) == 1;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto page = CollectionStore(db).browseCollection(query, [&] {
            return std::make_shared<const UsableCurrentPrices>(
                valued ? AnalyticsUsablePriceStore(db).usableCurrentPrices("USD", {}) : UsableCurrentPrices{});
        });
        found = page.size();
    }
    state.counters["rows"] = static_cast<double>(found);
}
BENCHMARK(BM_BrowsePageValueBand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same filter as the collection page asks it, through the repository, with the usable prices the collection
// keeps for its content (made by a first page before timing): the first page with its count (arg 0) and the next
// page (arg 1). Arg 2 is the first page with its count when nothing is kept yet, valuing the collection; arg 3 the
// same right after a write to one copy (untimed), as the page asks again after an edit.
void BM_BrowsePageValueBandThroughRepository(benchmark::State& state)
{
    auto& data = shared();
    NotificationCenter notifications;
    SQLiteCardRepository repository(data.database, notifications);
    const auto valuator = std::make_shared<AnalyticsUsablePriceStore>(*data.database);
    repository.attachUsablePriceValuator(valuator);
    CollectionQuery query = pageQuery(CollectionSort::recentlyAdded);
    query.offset = 0;
    query.valueBand = AnalyticsValueBand::fiveToTen;
    auto next = query;
    next.offset = query.limit;
    const bool cold = state.range(0) == 2;
    const bool written = state.range(0) == 3;
    const auto& asked = state.range(0) == 1 ? next : query;
    repository.collection()->browse(query);
    std::size_t found = 0;
    std::int64_t step = 1;
    for (auto _ : state) {
        if (cold) {
            repository.attachUsablePriceValuator(valuator);
        }
        if (written) {
            state.PauseTiming();
            repository.collection()->incrementQuantity(CollectionItemID("item-000042"), step);
            step = -step;
            state.ResumeTiming();
        }
        found = repository.collection()->browse(asked).size();
        benchmark::DoNotOptimize(repository.collection()->browseCount(asked));
    }
    state.counters["rows"] = static_cast<double>(found);
}
BENCHMARK(BM_BrowsePageValueBandThroughRepository)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// ---- Page + count at 100,000 copies, through the store and as plain SQL ----

constexpr std::int64_t pageSize = 50;
constexpr std::int64_t deepOffset = 10'000;

struct BrowseCase {
    const char* name;
    CollectionQuery query;
    // The filter over ci, c and st as plain SQL ("" for none), the joins it needs, and its bound texts.
    std::string where;
    std::string filterJoins;
    std::vector<std::string> values;
};

CollectionQuery sorted(CollectionSort sort, bool ascending, std::int64_t offset)
{
    CollectionQuery query;
    query.sort = sort;
    query.ascending = ascending;
    query.limit = pageSize;
    query.offset = offset;
    return query;
}

// The stacks view as the collection page asks it: a page of stacks with their count, first and 10,000 stacks deep.
void BM_StacksPageAndCount(benchmark::State& state)
{
    auto& db = *shared().database;
    auto query = sorted(CollectionSort::recentlyAdded, false, state.range(0));
    query.aggregateStacks = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
        benchmark::DoNotOptimize(CollectionStore(db).browseCollectionCount(query, {}));
    }
}
BENCHMARK(BM_StacksPageAndCount)->Arg(0)->Arg(10'000)->Unit(benchmark::kMillisecond);

std::vector<BrowseCase> browseCases()
{
    std::vector<BrowseCase> cases;
    const auto add = [&](const char* name, CollectionQuery query, std::string where = "", std::string joins = "",
                         std::vector<std::string> values = {}) {
        cases.push_back({name, std::move(query), std::move(where), std::move(joins), std::move(values)});
    };
    add("date_added/first", sorted(CollectionSort::recentlyAdded, false, 0));
    add("date_added/deep", sorted(CollectionSort::recentlyAdded, false, deepOffset));
    add("date_added_oldest/deep", sorted(CollectionSort::recentlyAdded, true, deepOffset));
    add("name/first", sorted(CollectionSort::name, true, 0));
    add("name/deep", sorted(CollectionSort::name, true, deepOffset));
    add("name_desc/deep", sorted(CollectionSort::name, false, deepOffset));
    add("value/first", sorted(CollectionSort::estimatedValue, false, 0));
    add("value/deep", sorted(CollectionSort::estimatedValue, false, deepOffset));
    add("value_asc/deep", sorted(CollectionSort::estimatedValue, true, deepOffset));
    auto set = sorted(CollectionSort::recentlyAdded, false, 0);
    set.setID = SetID("set-7");
    add("set/first", set, "c.set_id = ?", " JOIN cards c ON c.id = ci.card_id", {"set-7"});
    set.sort = CollectionSort::name;
    set.ascending = true;
    add("set_by_name/first", set, "c.set_id = ?", " JOIN cards c ON c.id = ci.card_id", {"set-7"});
    auto condition = sorted(CollectionSort::recentlyAdded, false, 0);
    condition.conditionID = ConditionID("cond-lightly-played");
    add("condition/first", condition, "ci.condition_id = ?", "", {"cond-lightly-played"});
    condition.offset = 5'000;
    add("condition/deep", condition, "ci.condition_id = ?", "", {"cond-lightly-played"});
    auto conditionByValue = sorted(CollectionSort::estimatedValue, false, 0);
    conditionByValue.conditionID = ConditionID("cond-lightly-played");
    add("condition_by_value/first", conditionByValue, "ci.condition_id = ?", "", {"cond-lightly-played"});
    conditionByValue.offset = 5'000;
    add("condition_by_value/deep", conditionByValue, "ci.condition_id = ?", "", {"cond-lightly-played"});
    auto location = sorted(CollectionSort::recentlyAdded, false, 0);
    location.locationID = LocationID("loc-binder-4");
    add("location/first", location, "ci.location_id = ?", "", {"loc-binder-4"});
    location.sort = CollectionSort::name;
    location.ascending = true;
    add("location_by_name/first", location, "ci.location_id = ?", "", {"loc-binder-4"});
    const char* const search = "ci.rowid IN (SELECT rowid FROM collection_fts WHERE collection_fts MATCH ?)";
    auto word = sorted(CollectionSort::recentlyAdded, false, 0);
    word.text = "pikaqa";
    add("search_word/first", word, search, "", {"\"pikaqa\"*"});
    auto prefix = sorted(CollectionSort::name, true, 0);
    prefix.text = "pika";
    add("search_prefix_by_name/first", prefix, search, "", {"\"pika\"*"});
    auto raw = sorted(CollectionSort::name, true, 0);
    raw.rawOnly = true;
    raw.cardCategory = CollectionCardCategoryFilter::pokemon;
    add("raw_pokemon_by_name/first", raw, "ci.is_graded = 0 AND c.supertype = 'Pokemon'",
        " JOIN cards c ON c.id = ci.card_id");
    return cases;
}

// The page in one statement with the display joins, and the count with the filter's joins only.
void rawPageAndCount(SQLiteDatabase& db, const BrowseCase& c)
{
    const std::string where = c.where.empty() ? "" : " WHERE " + c.where;
    const auto bindValues = [&](SQLiteStatement& s) {
        int index = 1;
        for (const auto& value : c.values) {
            s.bind(value, index++);
        }
        return index;
    };
    const auto page = db.query(
        "SELECT ci.*, c.name, st.name, s.name, c.collector_number, cv.display_name, cond.name,"
        " (SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1)"
        " FROM collection_items ci JOIN cards c ON c.id = ci.card_id JOIN sets st ON st.id = c.set_id"
        " JOIN series s ON s.id = st.series_id LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id"
        " LEFT JOIN conditions cond ON cond.id = ci.condition_id" +
            where + " ORDER BY " + bench::collectionRecordOrderSQL(c.query.sort, c.query.ascending) +
            " LIMIT ? OFFSET ?;",
        [&](SQLiteStatement& s) {
            const int index = bindValues(s);
            s.bind(c.query.limit, index);
            s.bind(c.query.offset, index + 1);
        },
        [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    benchmark::DoNotOptimize(page);
    benchmark::DoNotOptimize(db.scalarInt("SELECT COUNT(*) FROM collection_items ci" + c.filterJoins + where + ";",
                                          [&](SQLiteStatement& s) { bindValues(s); }));
}

void storePageAndCount(SQLiteDatabase& db, const CollectionQuery& query)
{
    benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
    benchmark::DoNotOptimize(CollectionStore(db).browseCollectionCount(query, {}));
}

// One page of every sort order, without a filter: the page alone (the count of an unfiltered browse reads no sort).
[[maybe_unused]] const bool sortedPagesRegistered = [] {
    for (const auto sort : allCollectionSorts) {
        for (const bool ascending : {true, false}) {
            for (const auto offset : {std::int64_t{0}, deepOffset}) {
                const auto name = "BM_BrowsePageSorted/" + std::string(toString(sort)) +
                                  (ascending ? "/asc" : "/desc") + (offset == 0 ? "/first" : "/deep");
                benchmark::RegisterBenchmark(name.c_str(), [query = sorted(sort, ascending, offset)](
                                                               benchmark::State& state) {
                    auto& db = *shared().database;
                    for (auto _ : state) {
                        benchmark::DoNotOptimize(CollectionStore(db).browseCollection(query, {}));
                    }
                })->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

// ---- Every sort's first and deep page with its count: the store against one statement walking the order's index ----

// How much slower than the one indexed statement the store's page and count may be.
constexpr double storeOverIndexedCeiling = 3.0;

// What the one statement reads besides the walk: the page's display columns, as rawPageAndCount reads them.
struct IndexedWalk {
    // The walk, ending with the catalog tables it reached (c, st, s); the rest are joined after it.
    std::string from;
    bool reachesCards = false;
    bool reachesSets = false;
    bool reachesSeries = false;
};

std::string itemsWalk(const char* index)
{
    return "collection_items ci INDEXED BY " + std::string(index);
}

std::string cardsWalk(const char* index)
{
    return "cards c INDEXED BY " + std::string(index) +
           " CROSS JOIN collection_items ci INDEXED BY idx_collection_items_card_created ON ci.card_id = c.id";
}

IndexedWalk indexedWalk(CollectionSort sort, bool ascending)
{
    const std::string cardsOfSets = " CROSS JOIN cards c INDEXED BY idx_cards_set ON c.set_id = st.id CROSS JOIN "
                                    "collection_items ci INDEXED BY idx_collection_items_card_created ON ci.card_id = "
                                    "c.id";
    switch (sort) {
    case CollectionSort::name:
    case CollectionSort::pokemon:
        return {cardsWalk("idx_cards_name_nocase"), true};
    case CollectionSort::collectorNumber:
        return {cardsWalk("idx_cards_collector_order"), true};
    case CollectionSort::releaseDate:
        return {cardsWalk(ascending ? "idx_cards_release_asc" : "idx_cards_release_desc"), true};
    case CollectionSort::set:
        return {"sets st INDEXED BY bench_sets_name" + cardsOfSets, true, true};
    case CollectionSort::series:
        return {"series s INDEXED BY bench_series_name CROSS JOIN sets st INDEXED BY bench_sets_series ON "
                "st.series_id = s.id" +
                    cardsOfSets,
                true, true, true};
    case CollectionSort::quantity:
        return {itemsWalk(ascending ? "idx_collection_items_quantity_asc" : "idx_collection_items_quantity_desc")};
    case CollectionSort::purchasePrice:
        return {itemsWalk(ascending ? "idx_collection_items_purchase_asc" : "idx_collection_items_purchase_desc")};
    case CollectionSort::estimatedValue:
        return {itemsWalk(ascending ? "idx_collection_items_value_asc" : "idx_collection_items_value_desc")};
    case CollectionSort::condition:
        return {"conditions cond INDEXED BY idx_conditions_order CROSS JOIN collection_items ci INDEXED BY "
                "idx_collection_items_condition_id ON ci.condition_id = cond.id"};
    case CollectionSort::duplicateValue:
        return {itemsWalk(ascending ? "idx_collection_items_duplicate_value_asc"
                                    : "idx_collection_items_duplicate_value_desc")};
    case CollectionSort::recentlyAdded:
        break;
    }
    return {itemsWalk("idx_collection_items_created_desc")};
}

// The page's records as the store reads them (its record columns), the page's identifiers walked in one indexed
// subquery, stepped with no mapping; then the count.
void indexedPageAndCount(SQLiteDatabase& db, CollectionSort sort, bool ascending, std::int64_t offset)
{
    const auto walk = indexedWalk(sort, ascending);
    std::string joins;
    if (!walk.reachesCards) {
        joins += " LEFT JOIN cards c ON c.id = ci.card_id";
    }
    if (!walk.reachesSets && (sort == CollectionSort::set || sort == CollectionSort::series)) {
        joins += " LEFT JOIN sets st ON st.id = c.set_id";
    }
    // The order terms as the walked indexes keep them, never the store's: a store whose order stops matching its
    // index is then slower than this statement.
    auto statement =
        db.prepare(SQL::collectionBrowseRecordSelect() + "\nWHERE ci.id IN (SELECT ci.id FROM " + walk.from + joins +
                   " ORDER BY " + bench::collectionIndexWalkOrderSQL(sort, ascending) +
                   " LIMIT ? OFFSET ?)\nORDER BY " + bench::collectionRecordOrderSQL(sort, ascending) + ";");
    statement.bind(pageSize, 1);
    statement.bind(offset, 2);
    std::int64_t bytes = 0;
    while (statement.step()) {
        for (int column = 0; column < statement.columnCount(); ++column) {
            bytes += sqlite3_column_bytes(statement.handle(), column);
        }
    }
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(db.scalarInt("SELECT COUNT(*) FROM collection_items;"));
}

// The store's page and count against the indexed statement, timed back to back in each iteration (alternating which
// goes first) so both see the machine in the same state; the iteration's time is the store's. Past the ceiling the
// case fails with its figures.
void storeAgainstIndexedSQL(benchmark::State& state, CollectionSort sort, bool ascending, std::int64_t offset)
{
    auto& db = *shared().database;
    const auto query = sorted(sort, ascending, offset);
    const auto seconds = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto storeSide = [&] { storePageAndCount(db, query); };
    const auto indexedSide = [&] { indexedPageAndCount(db, sort, ascending, offset); };
    // One untimed pass of each side first: the library judges its first run on a single iteration, whose first side
    // would otherwise load the pages the other then finds cached.
    storeSide();
    indexedSide();
    std::vector<double> storeSeconds;
    std::vector<double> indexedSeconds;
    std::vector<double> ratios;
    for (auto _ : state) {
        double store = 0;
        double indexed = 0;
        if (ratios.size() % 2 == 0) {
            store = seconds(storeSide);
            indexed = seconds(indexedSide);
        } else {
            indexed = seconds(indexedSide);
            store = seconds(storeSide);
        }
        storeSeconds.push_back(store);
        indexedSeconds.push_back(indexed);
        ratios.push_back(store / indexed);
        state.SetIterationTime(store);
    }
    const auto ratio = bench::median(ratios);
    state.counters["store_ms"] = bench::median(storeSeconds) * 1000;
    state.counters["indexed_sql_ms"] = bench::median(indexedSeconds) * 1000;
    state.counters["store_over_indexed"] = ratio;
    if (ratio > storeOverIndexedCeiling) {
        bench::missCeiling(state, fmt::format("the store took {:.2f}x the indexed statement ({:.3f} ms against {:.3f} "
                                              "ms), over the {:.1f}x ceiling",
                                              ratio, bench::median(storeSeconds) * 1000,
                                              bench::median(indexedSeconds) * 1000, storeOverIndexedCeiling));
    }
}

[[maybe_unused]] const bool sortedPageAndCountRegistered = [] {
    for (const auto sort : allCollectionSorts) {
        for (const bool ascending : {true, false}) {
            for (const auto offset : {std::int64_t{0}, deepOffset}) {
                const auto name = "BM_SortedPageAndCount/" + std::string(toString(sort)) +
                                  (ascending ? "/asc" : "/desc") + (offset == 0 ? "/first" : "/deep");
                benchmark::RegisterBenchmark(name.c_str(),
                                             [sort, ascending, offset](benchmark::State& state) {
                                                 storeAgainstIndexedSQL(state, sort, ascending, offset);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime();
            }
        }
    }
    return true;
}();

[[maybe_unused]] const bool registered = [] {
    for (const auto& c : browseCases()) {
        benchmark::RegisterBenchmark((std::string("BM_PageAndCount/store/") + c.name).c_str(),
                                     [c](benchmark::State& state) {
                                         auto& db = *shared().database;
                                         for (auto _ : state) {
                                             storePageAndCount(db, c.query);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_PageAndCount/raw_sql/") + c.name).c_str(),
                                     [c](benchmark::State& state) {
                                         auto& db = *shared().database;
                                         for (auto _ : state) {
                                             rawPageAndCount(db, c);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

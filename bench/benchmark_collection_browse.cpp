// Browse page, its count and the collection totals on 100,000 owned copies over a 25,000-card catalog.
#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_store.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <random>

namespace {

using namespace tessavane;

constexpr int seriesCount = 10;
constexpr int setCount = 125;
constexpr int cardCount = 25'000;
constexpr int itemCount = 100'000;

class CollectionDatabase {
public:
    CollectionDatabase()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("tessavane-bench-collection-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(m_folder);
        database = std::make_unique<SQLiteDatabase>(m_folder / "bench.sqlite");
        database->open();
        database->ensureSchema("1.0.0");
        fill();
    }

    ~CollectionDatabase()
    {
        database.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::unique_ptr<SQLiteDatabase> database;

private:
    void fill()
    {
        const auto count = [](int n) { return std::to_string(n); };
        database->transaction([&] {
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
                count(setCount) +
                " + 1), 'Card ' || (i % 5000) || ' ' || char(65 + i % 26), (i % 200) + 1, "
                "CASE i % 10 WHEN 0 THEN 'Trainer' WHEN 1 THEN 'Energy' ELSE 'Pokemon' END, NULL, "
                "printf('%04d-06-01', 1999 + i % 25), '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' "
                "FROM n;");
            database->execute("INSERT INTO card_images (id, card_id, kind, provider, remote_url, created_at, "
                              "updated_at) SELECT id || '.small', id, 'cardSmall', 'tcgdex', "
                              "'https://assets.example/' || id || '/low.webp', created_at, updated_at FROM cards;");
            database->execute(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count(itemCount) +
                ")\n"
                "INSERT INTO collection_items (id, card_id, quantity, condition_id, is_graded, purchase_price, "
                "location_id, is_for_trade, estimated_value, created_at, updated_at) "
                "SELECT printf('item-%06d', i), 'card-' || (abs(random()) % " +
                count(cardCount) +
                " + 1), 1 + i % 3, CASE i % 4 WHEN 0 THEN 'cond-mint' ELSE 'cond-near-mint' END, i % 20 = 0, "
                "(i % 50) + 0.99, CASE i % 2 WHEN 0 THEN 'loc-main' END, i % 7 = 0, (i % 300) * 0.25, "
                "strftime('%Y-%m-%dT%H:%M:%fZ', '2020-01-01', '+' || i || ' minutes'), "
                "'2024-01-01T00:00:00.000Z' FROM n;");
            database->execute("INSERT INTO collection_fts (item_id, name, pokemon_names, set_name, series_name, "
                              "collector_number, rarity, artist, location_path, notes, certification_number) "
                              "SELECT ci.id, c.name, '', st.name, s.name, c.collector_number, '', '', '', '  ', '' "
                              "FROM collection_items ci JOIN cards c ON c.id = ci.card_id "
                              "JOIN sets st ON st.id = c.set_id JOIN series s ON s.id = st.series_id;");
        });
        database->execute("ANALYZE;");
    }

    std::filesystem::path m_folder;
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
    query.text = "card 12";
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

void BM_CollectionSnapshot(benchmark::State& state)
{
    auto& db = *shared().database;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollectionStore(db).collectionSnapshot());
    }
}
BENCHMARK(BM_CollectionSnapshot)->Unit(benchmark::kMillisecond);

} // namespace

// The storage pages' loads on a 2,000-card catalog: the location page of "loc-unknown" holding 20,000 copies (its
// metrics, children, first page and count) through the view model and through the blocking read it runs, beside a
// plain SQL page with its display joins plus the count of the same copies on the same connection in the same run;
// and the storage page's location list with 1,000 locations nested six deep, through the view model and the store.
#include "data/database/sqlite_database.h"
#include "data/repositories/location_inventory_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/audit/audit_store.h"
#include "data/stores/locations/location_store.h"
#include "features/storage/location_detail_view_model.h"
#include "features/storage/storage_view_model.h"
#include "foundation/preferences/preference_store.h"
#include "scratch_database.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

// Also the modulus that spreads the copies over the cards in fill(), so each copy's card_id names
// a card that exists.
constexpr int cardCount = 2'000;
// Ten copies for each of the 2,000 cards, all in one location.
constexpr int unassignedCopies = 20'000;
// Six levels of locations: 6 roots, each with 3 children, each of those with 3, ... until 1,000 are placed (the
// sixth level holds the last 274).
constexpr int locationCount = 1'000;
// In fill() this is the number of roots. The depth of six follows from three children per
// location: 6 + 18 + 54 + 162 + 486 = 726 locations fill five levels, and the other 274 land on
// the sixth. A change here or to locationCount changes the shape of the tree.
constexpr int nestingDepth = 6;

// The filled scratch database and the objects the pages load through, built once and used by all
// the benchmarks here. The base class must have opened the database before this constructor runs,
// because fill() and the stores use it at once.
class StorageDatabase : public bench::ScratchDatabase {
public:
    StorageDatabase()
        : ScratchDatabase("storage")
    {
        // The rows go in before the repository and stores are built, so whatever those read while
        // being built already sees the full catalog.
        fill();
        repository = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
        services =
            StorageServices{repository->collection(), std::make_shared<AuditStore>(*database), repository->settings(),
                            std::make_shared<StoreLocationInventoryRepository>(database)};
        defaults = std::make_unique<PreferenceStore>(folder() / "defaults.json");
    }

    std::shared_ptr<SQLiteCardRepository> repository;
    StorageServices services;
    std::unique_ptr<PreferenceStore> defaults;

private:
    // A WITH clause to put in front of an INSERT ... SELECT that reads from n, giving i = 1 to
    // last. The first row comes before the limit is tested, so last = 0 would still give one row.
    static std::string numbers(int last)
    {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(last) +
               ")\n";
    }

    void fill()
    {
        // One transaction, so the rows are committed together and not statement by statement. The
        // order matters: sets name the series, cards name the set, and images and copies name the
        // cards inserted before them.
        database->transaction([&] {
            database->execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', "
                              "'tcgdex', 's1', 'Series');"
                              "INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set-1', "
                              "'tcgdex', 'set1', 'series-1', 'Set');");
            database->execute(numbers(cardCount) +
                              "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                              "collector_number, supertype, created_at, updated_at) SELECT 'card-' || i, 'tcgdex', "
                              "'c' || i, 'set-1', 'Card ' || i, i, 'Pokemon', '2024-01-01T00:00:00.000Z', "
                              "'2024-01-01T00:00:00.000Z' FROM n;");
            // One small image per card, which the plain SQL page looks up in its subquery.
            database->execute(numbers(cardCount) +
                              "INSERT INTO card_images (id, card_id, kind, remote_url, created_at, updated_at) SELECT "
                              "'image-' || i, 'card-' || i, 'cardSmall', 'https://assets.tcgdex.net/en/c' || i || "
                              "'/low.webp', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
            // Copy 1 goes to card-2 and copy 2,000 to card-1. Days stop at 28, so every month
            // gives a valid date. Month and day repeat together after 84 copies, so about 238
            // copies share each created_at and sorting by date alone would leave their order open.
            database->execute(numbers(unassignedCopies) +
                              "INSERT INTO collection_items (id, card_id, quantity, location_id, created_at, "
                              "updated_at) SELECT 'item-' || i, 'card-' || (i % " +
                              std::to_string(cardCount) +
                              " + 1), 1, 'loc-unknown', printf('2024-%02d-%02dT10:00:00.000Z', 1 + i % 12, 1 + i % "
                              "28), '2024-01-01T00:00:00.000Z' FROM n;");
            // Location i hangs below location (i - 7) / 3 + 1; the first six are roots.
            database->execute(numbers(locationCount) +
                              "INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, "
                              "layout_columns, layout_rows) SELECT 'loc-' || i, CASE WHEN i <= " +
                              std::to_string(nestingDepth) + " THEN NULL ELSE 'loc-' || ((i - " +
                              std::to_string(nestingDepth + 1) +
                              ") / 3 + 1) END, 'Location ' || i, 'box', i, 3, 3 "
                              "FROM n;");
        });
    }
};

// The static is built on the first call, so the benchmark that runs first pays for the filling.
// Each benchmark calls this before its timed loop, which keeps that cost out of the figures.
StorageDatabase& shared()
{
    static StorageDatabase database;
    return database;
}

// A new model in each iteration makes every load start without an earlier snapshot. waitFor runs
// an event loop until the coroutine has finished, so the time covers the whole load and not just
// its start.
void BM_LocationDetailLoad_ViewModel(benchmark::State& state)
{
    auto& storage = shared();
    for (auto _ : state) {
        LocationDetailViewModel model(CollectionLocation::unknownID, storage.services);
        QCoro::waitFor(model.load());
        benchmark::DoNotOptimize(model.snapshot().records.size());
    }
}
BENCHMARK(BM_LocationDetailLoad_ViewModel)->Unit(benchmark::kMillisecond);

// Asks for the same location as the view model's benchmark with a default page window. The gap
// between the two times is what the model and its coroutine add.
void BM_LocationDetailLoad_Read(benchmark::State& state)
{
    auto& storage = shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readLocationDetail(storage.services, CollectionLocation::unknownID, PageWindow{}));
    }
}
BENCHMARK(BM_LocationDetailLoad_Read)->Unit(benchmark::kMillisecond);

// The first page of the copies with their display joins, newest first, and their count.
void BM_LocationPageAndCount_RawSQL(benchmark::State& state)
{
    auto& db = *shared().database;
    // Both statements below have the location as their single parameter, so one binder serves the
    // page and the count.
    const auto bindLocation = [](SQLiteStatement& s) { s.bind(std::string("loc-unknown"), 1); };
    for (auto _ : state) {
        // The variant and condition are left joins because the filled copies have neither, and
        // inner joins would return no rows. The id after created_at settles the order among copies
        // with equal dates. Only the first column of each row is read into the result.
        const auto page =
            db.query("SELECT ci.*, c.name, st.name, s.name, c.collector_number, cv.display_name, cond.name,"
                     " (SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1)"
                     " FROM collection_items ci JOIN cards c ON c.id = ci.card_id JOIN sets st ON st.id = c.set_id"
                     " JOIN series s ON s.id = st.series_id LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id"
                     " LEFT JOIN conditions cond ON cond.id = ci.condition_id"
                     " WHERE ci.location_id = ? ORDER BY ci.created_at DESC, ci.id LIMIT 25 OFFSET 0;",
                     bindLocation, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        benchmark::DoNotOptimize(page);
        benchmark::DoNotOptimize(
            db.scalarInt("SELECT COUNT(*) FROM collection_items ci WHERE ci.location_id = ?;", bindLocation));
    }
}
BENCHMARK(BM_LocationPageAndCount_RawSQL)->Unit(benchmark::kMillisecond);

// The model is new in each iteration, while the preferences object is shared by them all.
void BM_StoragePageLoad_ViewModel(benchmark::State& state)
{
    auto& storage = shared();
    for (auto _ : state) {
        StorageViewModel model(storage.services, *storage.defaults);
        QCoro::waitFor(model.load());
        benchmark::DoNotOptimize(model.locations().size());
    }
}
BENCHMARK(BM_StoragePageLoad_ViewModel)->Unit(benchmark::kMillisecond);

// The list read straight from the store on the shared connection, as the baseline for the view
// model's load above.
void BM_StoragePageLoad_Store(benchmark::State& state)
{
    auto& db = *shared().database;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocationStore(db).allLocations());
    }
}
BENCHMARK(BM_StoragePageLoad_Store)->Unit(benchmark::kMillisecond);

} // namespace

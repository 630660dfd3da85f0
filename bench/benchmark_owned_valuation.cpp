// The collection valuation's two reads, the owned items with their catalog names and the newest observation per
// owned card, variant and marketplace, against the same statements stepped with no mapping. 50,000 owned items over
// 25,000 cards (the real catalog's first cards when its file is present, else generated ones), each card observed
// three times at TCGplayer and twice at Cardmarket, a quarter of the items in a variant of their own.
// Ceiling: both reads within 1.5x their bare statements and under 500 ms together. On a shared machine the load moves
// between two benchmarks, so BM_OwnedValuationReadsAgainstBareSQL also times both sides in every iteration, one
// right after the other, and reports the median of the per-iteration ratios.
#include "data/database/sqlite_database.h"
#include "data/stores/pricing/owned_valuation_sql.h"
#include "data/stores/pricing/pricing_store.h"
#include "generated_collection.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int ownedCardCount = 25'000;
constexpr int ownedItemCount = 50'000;

class OwnedValuationDatabase : public bench::ScratchDatabase {
public:
    OwnedValuationDatabase()
        : ScratchDatabase("owned-valuation")
    {
        fillCatalog();
        fillCollectionAndObservations();
    }

    bool realCatalog = false;

private:
    void fillCatalog()
    {
        if (const auto catalog = bench::readFullCatalog()) {
            bench::storeCatalogCardByCard(*database, *catalog);
            realCatalog = true;
            return;
        }
        bench::fillGeneratedCollection(*database, {.cards = ownedCardCount, .items = 0});
        database->execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                          "created_at) SELECT id || '.holo', id, 'tcgdex', 'holo', 'Holo', created_at FROM cards;");
    }

    void fillCollectionAndObservations()
    {
        database->transaction([&] {
            database->execute("CREATE TEMP TABLE owned_cards AS SELECT ROW_NUMBER() OVER (ORDER BY rowid) AS n, id "
                              "FROM cards LIMIT " +
                              std::to_string(ownedCardCount) + ";");
            database->execute("DELETE FROM collection_items;");
            database->execute(
                bench::numbersUpTo(ownedItemCount) +
                "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, purchase_price, created_at, "
                "updated_at) SELECT printf('item-%06d', i), oc.id, CASE WHEN i % 4 = 0 THEN (SELECT cv.id FROM "
                "card_variants cv WHERE cv.card_id = oc.id LIMIT 1) END, 1 + i % 3, CASE WHEN i % 2 = 0 THEN 1.25 "
                "END, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n JOIN owned_cards oc ON oc.n = "
                "(i - 1) % (SELECT COUNT(*) FROM owned_cards) + 1;");
            // Three retrievals at TCGplayer and two at Cardmarket per card, for the card and for the owned variant.
            database->execute(
                "WITH retrieval(k, marketplace, currency) AS (VALUES (1, 'mkt-tcgplayer', 'USD'), (2, "
                "'mkt-tcgplayer', 'USD'), (3, 'mkt-tcgplayer', 'USD'), (4, 'mkt-cardmarket', 'EUR'), (5, "
                "'mkt-cardmarket', 'EUR')), owned AS (SELECT DISTINCT card_id, card_variant_id FROM collection_items) "
                "INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, market_text, "
                "low_text, trend_text, provider_timestamp, retrieved_at, observation_hash, data_source, "
                "observation_kind, marketplace_name) SELECT lower(hex(randomblob(16))), o.card_id, o.card_variant_id, "
                "r.marketplace, r.currency, printf('%d.%02d', abs(random()) % 400, abs(random()) % 100), '0.50', "
                "'1.10', '2024-04-01T00:00:00.000Z', printf('2024-05-%02dT00:00:00.000Z', r.k), "
                "lower(hex(randomblob(32))), 'tcgdex', 'local_snapshot', r.marketplace FROM owned o, retrieval r;");
            database->execute("DROP TABLE owned_cards;");
        });
        database->execute("ANALYZE;");
    }
};

OwnedValuationDatabase& shared()
{
    static OwnedValuationDatabase data;
    return data;
}

// Steps the store's own statement through the plain C interface and touches every column's bytes, as a map would
// read them.
std::int64_t bareRows(SQLiteDatabase& database, const std::string& sql)
{
    auto probe = database.prepare("SELECT 1;");
    sqlite3* connection = sqlite3_db_handle(probe.handle());
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    std::int64_t rows = 0;
    std::int64_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int column = 0; column < columns; ++column) {
            bytes += sqlite3_column_bytes(statement, column);
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void BM_OwnedValuationReads(benchmark::State& state)
{
    auto& data = shared();
    PricingStore store(*data.database);
    std::size_t rows = 0;
    std::size_t snapshots = 0;
    for (auto _ : state) {
        rows = store.ownedValuationRows().size();
        snapshots = store.latestSnapshotsForOwnedCards().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["snapshots"] = static_cast<double>(snapshots);
    state.counters["realCatalog"] = data.realCatalog ? 1 : 0;
}
BENCHMARK(BM_OwnedValuationReads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each read alone, to see where the time goes.
void BM_OwnedValuationSingleRead(benchmark::State& state)
{
    auto& data = shared();
    PricingStore store(*data.database);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(store.ownedValuationRows().size());
            break;
        case 1:
            benchmark::DoNotOptimize(store.latestSnapshotsForOwnedCards().size());
            break;
        case 2:
            benchmark::DoNotOptimize(bareRows(*data.database, OwnedValuationSQL::ownedRows()));
            break;
        default:
            benchmark::DoNotOptimize(bareRows(*data.database, OwnedValuationSQL::newestOwnedSnapshots()));
            break;
        }
    }
}
BENCHMARK(BM_OwnedValuationSingleRead)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OwnedValuationBareSQL(benchmark::State& state)
{
    auto& data = shared();
    std::int64_t rows = 0;
    std::int64_t snapshots = 0;
    for (auto _ : state) {
        rows = bareRows(*data.database, OwnedValuationSQL::ownedRows());
        snapshots = bareRows(*data.database, OwnedValuationSQL::newestOwnedSnapshots());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["snapshots"] = static_cast<double>(snapshots);
}
BENCHMARK(BM_OwnedValuationBareSQL)->Unit(benchmark::kMillisecond)->UseRealTime();

double medianOf(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The store's two reads and the same two statements bare, timed back to back in each iteration (alternating which
// goes first), so both sides see the same load. The reported time is the store's.
void BM_OwnedValuationReadsAgainstBareSQL(benchmark::State& state)
{
    auto& data = shared();
    PricingStore store(*data.database);
    const auto elapsed = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto storeReads = [&] {
        benchmark::DoNotOptimize(store.ownedValuationRows().size());
        benchmark::DoNotOptimize(store.latestSnapshotsForOwnedCards().size());
    };
    const auto bareReads = [&] {
        benchmark::DoNotOptimize(bareRows(*data.database, OwnedValuationSQL::ownedRows()));
        benchmark::DoNotOptimize(bareRows(*data.database, OwnedValuationSQL::newestOwnedSnapshots()));
    };
    std::vector<double> storeSeconds;
    std::vector<double> bareSeconds;
    std::vector<double> ratios;
    for (auto _ : state) {
        double storeTime = 0;
        double bareTime = 0;
        if (storeSeconds.size() % 2 == 0) {
            storeTime = elapsed(storeReads);
            bareTime = elapsed(bareReads);
        } else {
            bareTime = elapsed(bareReads);
            storeTime = elapsed(storeReads);
        }
        storeSeconds.push_back(storeTime);
        bareSeconds.push_back(bareTime);
        ratios.push_back(storeTime / bareTime);
        state.SetIterationTime(storeTime);
    }
    state.counters["storeMedianMs"] = medianOf(storeSeconds) * 1000;
    state.counters["bareMedianMs"] = medianOf(bareSeconds) * 1000;
    state.counters["ratioMedian"] = medianOf(ratios);
}
BENCHMARK(BM_OwnedValuationReadsAgainstBareSQL)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5);

} // namespace

// The collection valuation's two reads, the owned items with their catalog names and the newest observation per
// owned card, variant and marketplace, against the same statements stepped with no mapping. 50,000 owned items over
// 25,000 cards (the real catalog's first cards when its file is present, else generated ones), each card observed
// three times at TCGplayer and twice at Cardmarket, a quarter of the items in a variant of their own.
// Ceiling: both reads within 1.5x their bare statements and under 500 ms together.
#include "data/database/sqlite_database.h"
#include "data/stores/pricing/owned_valuation_sql.h"
#include "data/stores/pricing/pricing_store.h"
#include "generated_collection.h"
#include "real_catalog.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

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

} // namespace

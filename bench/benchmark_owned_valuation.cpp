// The collection valuation: its two reads, the owned items and the newest observation per owned card, variant and
// marketplace with what a valuation reads of them, valued card by card into the ledger's summary, against the same
// statements stepped with no mapping. 50,000 owned
// items over 25,000 cards (the real catalog's first cards when its file is present, else generated ones), each card
// observed three times at TCGplayer and twice at Cardmarket, a quarter of the items in a variant of their own. The
// newest observations come from the kept newest rows (rebuilt once after the fill, as an opened file has them). The
// earlier reads stay as the baseline: every item with its catalog names, and every column of each newest
// observation found among all observations (the pricing page's ledger still reads the full rows, from the kept ones).
// Ceilings: both reads within 1.5x their bare statements and within 40 % of the earlier statements' time. On a shared
// machine the load moves between two benchmarks, so BM_OwnedValuationReadsAgainstBareSQL times every side in every
// iteration, one right after the other, on the thread's CPU clock (what another process runs on the same core is not
// the reads' time), and reports the medians of the per-iteration ratios.
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/pricing/owned_valuation_sql.h"
#include "data/stores/pricing/pricing_store.h"
#include "generated_collection.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "real_catalog.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <numeric>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int ownedCardCount = 25'000;
constexpr int ownedItemCount = 50'000;
constexpr double overBareCeiling = 1.5;
constexpr double ofEarlierBareCeiling = 0.4;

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
        PricingStore(*database).rebuildNewestObservations();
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
        rows = store.ownedValuationInputs().size();
        snapshots = store.latestValuationObservationsForOwnedCards().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["snapshots"] = static_cast<double>(snapshots);
    state.counters["realCatalog"] = data.realCatalog ? 1 : 0;
}
BENCHMARK(BM_OwnedValuationReads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each read alone, to see where the time goes: 0 and 1 the valuation's reads, 2 and 3 their bare statements; 4 and 5
// the ledger's full reads (names, every column of the kept rows), 6 and 7 theirs; 8 the earlier newest-observation
// statement (ownedRows, 6, is the earlier items statement too).
void BM_OwnedValuationSingleRead(benchmark::State& state)
{
    auto& data = shared();
    auto& db = *data.database;
    PricingStore store(db);
    const std::array<std::function<std::size_t()>, 9> reads{
        [&] { return store.ownedValuationInputs().size(); },
        [&] { return store.latestValuationObservationsForOwnedCards().size(); },
        [&] { return static_cast<std::size_t>(bareRows(db, OwnedValuationSQL::ownedValuationInputs())); },
        [&] {
            return static_cast<std::size_t>(bareRows(db, OwnedValuationSQL::keptNewestOwnedValuationObservations()));
        },
        [&] { return store.ownedValuationRows().size(); },
        [&] { return store.latestSnapshotsForOwnedCards().size(); },
        [&] { return static_cast<std::size_t>(bareRows(db, OwnedValuationSQL::ownedRows())); },
        [&] { return static_cast<std::size_t>(bareRows(db, OwnedValuationSQL::keptNewestOwnedSnapshots())); },
        [&] { return static_cast<std::size_t>(bareRows(db, OwnedValuationSQL::newestOwnedSnapshots())); },
    };
    const auto& read = reads[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        benchmark::DoNotOptimize(read());
    }
}
BENCHMARK(BM_OwnedValuationSingleRead)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OwnedValuationBareSQL(benchmark::State& state)
{
    auto& data = shared();
    std::int64_t rows = 0;
    std::int64_t snapshots = 0;
    for (auto _ : state) {
        rows = bareRows(*data.database, OwnedValuationSQL::ownedValuationInputs());
        snapshots = bareRows(*data.database, OwnedValuationSQL::keptNewestOwnedValuationObservations());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["snapshots"] = static_cast<double>(snapshots);
}
BENCHMARK(BM_OwnedValuationBareSQL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The owned valuation as the home page's value card has it made (the store's two reads, valued card by card), the
// same two statements bare and the earlier bare statements (the owned items with their names and every column of
// the newest observations found among all observations), timed back to back in each iteration
// (rotating which goes first), so every side sees the same caches. The reported time is the store's CPU time.
void BM_OwnedValuationReadsAgainstBareSQL(benchmark::State& state)
{
    auto& data = shared();
    PricingStore store(*data.database);
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    const auto elapsed = [&](auto&& work) {
        const auto start = threadSeconds();
        work();
        return threadSeconds() - start;
    };
    const CardValuationService service(PreferredPricingMarket::automatic, "USD", {});
    const auto storeReads = [&] { benchmark::DoNotOptimize(store.ownedValuationSummary(service)); };
    const auto bareReads = [&] {
        benchmark::DoNotOptimize(bareRows(*data.database, OwnedValuationSQL::ownedValuationInputs()));
        benchmark::DoNotOptimize(bareRows(*data.database, store.ownedValuationObservationsStatement()));
    };
    const auto earlierBareReads = [&] {
        benchmark::DoNotOptimize(bareRows(*data.database, OwnedValuationSQL::ownedRows()));
        benchmark::DoNotOptimize(bareRows(*data.database, OwnedValuationSQL::newestOwnedSnapshots()));
    };
    std::vector<double> storeSeconds;
    std::vector<double> bareSeconds;
    std::vector<double> earlierSeconds;
    std::vector<double> ratios;
    std::vector<double> earlierRatios;
    for (auto _ : state) {
        const std::array<std::function<void()>, 3> sides{storeReads, bareReads, earlierBareReads};
        std::array<double, 3> times{};
        const auto first = storeSeconds.size() % sides.size();
        for (std::size_t step = 0; step < sides.size(); ++step) {
            const auto side = (first + step) % sides.size();
            times[side] = elapsed(sides[side]);
        }
        storeSeconds.push_back(times[0]);
        bareSeconds.push_back(times[1]);
        earlierSeconds.push_back(times[2]);
        ratios.push_back(times[0] / times[1]);
        earlierRatios.push_back(times[0] / times[2]);
        state.SetIterationTime(times[0]);
    }
    state.counters["storeMedianMs"] = bench::median(storeSeconds) * 1000;
    state.counters["bareMedianMs"] = bench::median(bareSeconds) * 1000;
    state.counters["earlierBareMedianMs"] = bench::median(earlierSeconds) * 1000;
    state.counters["ratioMedian"] = bench::median(ratios);
    state.counters["ofEarlierBareMedian"] = bench::median(earlierRatios);
    // The library's first run of one iteration only sizes the next: its cold iteration alone is no verdict.
    if (bench::probingRun(storeSeconds.size(), std::accumulate(storeSeconds.begin(), storeSeconds.end(), 0.0))) {
        return;
    }
    bench::CeilingVerdict verdict(state);
    verdict.atMost("the reads over their bare statements", bench::median(ratios), overBareCeiling, "x");
    verdict.atMost("the reads against the earlier statements", bench::median(earlierRatios), ofEarlierBareCeiling, "x");
}
BENCHMARK(BM_OwnedValuationReadsAgainstBareSQL)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5);

} // namespace

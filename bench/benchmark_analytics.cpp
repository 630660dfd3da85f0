// The analytics page's load on a 25,000-card catalog at 20,000 and 100,000 owned copies, each owned card and
// variant observed five times (three TCGplayer, two Cardmarket retrievals), a quarter of the copies in a holo
// variant, one activity event per copy and a month of stored valuation snapshots. The valuation bundle runs beside
// its bare page statements (the ordered item rows and each page's newest-observation lookup, stepped with no
// mapping or valuation) on the same connection, back to back in each iteration.
// Ceilings: the bundle within 1.5x its bare page statements; the payload load with its assembly under 1 s at
// 100,000 copies on two cores, with the valuation kept for the content.
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_in_list.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_valuation_bundle_store.h"
#include "data/stores/analytics/analytics_valuation_pages.h"
#include "data/stores/analytics/analytics_valuation_sql.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "generated_collection.h"
#include "models/analytics/analytics_dashboard_assembler.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <time.h>
#include <unordered_set>

namespace {

using namespace tessavane;

constexpr int analyticsCardCount = 25'000;
constexpr std::int64_t pageRows = analyticsValuationChunkSize;
constexpr double bundlePerBareCeiling = 1.5;
// Under a second of the load's wall time on two cores: the CPU time of all its lanes.
constexpr double keptPayloadCPUSecondsCeiling = 2.0;

class AnalyticsDatabase : public bench::ScratchDatabase {
public:
    explicit AnalyticsDatabase(int copies)
        : ScratchDatabase("analytics")
    {
        bench::fillGeneratedCollection(*database, {.cards = analyticsCardCount, .items = 0});
        fill(copies);
    }

private:
    void fill(int copies)
    {
        const std::string ownedCard =
            "'card-' || (((i * 2654435761) % 4294967291) % " + std::to_string(analyticsCardCount) + " + 1)";
        database->transaction([&] {
            // The generated catalog comes with one copy of its own.
            database->execute("DELETE FROM collection_items;");
            database->execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                              "created_at) SELECT id || '.holo', id, 'tcgdex', 'holo', 'Holofoil', created_at "
                              "FROM cards;");
            database->execute(bench::numbersUpTo(copies) +
                              "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, is_graded, "
                              "is_for_trade, created_at, updated_at) SELECT printf('item-%06d', i), " +
                              ownedCard + ", CASE WHEN i % 4 = 0 THEN " + ownedCard +
                              " || '.holo' END, 1, i % 20 = 0, i % 10 = 0, "
                              "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 365) || ' days'), "
                              "'2024-01-01T00:00:00.000Z' FROM n;");
            database->execute("INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, "
                              "quantity_delta, created_at) SELECT 'act-' || id, id, card_id, 'cardAdded', quantity, "
                              "created_at FROM collection_items;");
            database->execute(
                "WITH retrieval(k, marketplace, currency) AS (VALUES (1, 'mkt-tcgplayer', 'USD'), (2, "
                "'mkt-tcgplayer', 'USD'), (3, 'mkt-tcgplayer', 'USD'), (4, 'mkt-cardmarket', 'EUR'), (5, "
                "'mkt-cardmarket', 'EUR')), owned AS (SELECT DISTINCT card_id, card_variant_id FROM "
                "collection_items) INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, "
                "currency, market_text, trend_text, provider_timestamp, retrieved_at, observation_hash, data_source, "
                "observation_kind, marketplace_name) SELECT lower(hex(randomblob(16))), o.card_id, "
                "o.card_variant_id, r.marketplace, r.currency, printf('%d.%02d', abs(random()) % 400, "
                "abs(random()) % 100), '1.10', strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (r.k * 5) || ' "
                "days'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (r.k * 5) || ' days'), "
                "lower(hex(randomblob(32))), 'tcgdex', 'local_snapshot', r.marketplace FROM owned o, retrieval r;");
            database->execute(bench::numbersUpTo(30) +
                              "INSERT INTO collection_valuation_snapshots (id, captured_at, estimated_value_text, "
                              "currency, priced_item_count, owned_copy_count, unique_card_count, "
                              "missing_item_count, source) SELECT 'v-' || i, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', "
                              "'-' || i || ' days'), (1000 + i) || '.50', 'USD', 10, 20, 15, 0, "
                              "'pricing_refresh' FROM n;");
        });
        database->execute("ANALYZE;");
        // Copies and observations written by SQL: their stacks and newest observations are kept as an opened file
        // has them.
        CollectionStore(*database).realignCollectionStacks();
        PricingStore(*database).rebuildNewestObservations();
    }
};

AnalyticsDatabase& analyticsDatabase(int copies)
{
    static std::map<int, std::unique_ptr<AnalyticsDatabase>> databases;
    auto& database = databases[copies];
    if (!database) {
        database = std::make_unique<AnalyticsDatabase>(copies);
    }
    return *database;
}

AnalyticsValuationContext benchmarkContext()
{
    AnalyticsValuationContext context;
    context.preferredMarket = PreferredPricingMarket::tcgplayer;
    context.preferredCurrency = "USD";
    return context;
}

sqlite3_stmt* bareStatement(SQLiteDatabase& database, const std::string& sql)
{
    auto probe = database.prepare("SELECT 1;");
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(sqlite3_db_handle(probe.handle()), sql.c_str(), static_cast<int>(sql.size()), &statement,
                       nullptr);
    return statement;
}

std::int64_t touchColumns(sqlite3_stmt* statement)
{
    std::int64_t bytes = 0;
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column) {
        bytes += sqlite3_column_bytes(statement, column);
    }
    return bytes;
}

// The bundle's statements stepped with no mapping: the ordered rows a page at a time and each page's newest
// observations of its distinct cards.
std::int64_t barePageStatements(SQLiteDatabase& database)
{
    const auto lock = database.exclusiveAccess();
    const AnalyticsSQLFilter filter(AnalyticsDashboardFilter::empty);
    sqlite3_stmt* rows = bareStatement(database, AnalyticsValuationSQL::orderedRows(filter) + ";");
    sqlite3_stmt* snapshots = bareStatement(database, AnalyticsValuationSQL::newestValuationObservationsOfCards());
    std::int64_t bytes = 0;
    bool more = true;
    while (more) {
        SQLiteInList cards;
        std::unordered_set<std::string> seen;
        std::int64_t read = 0;
        while (read < pageRows && (more = sqlite3_step(rows) == SQLITE_ROW)) {
            bytes += touchColumns(rows);
            const auto* card = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
            if (seen.insert(card).second) {
                cards.add(std::string(card));
            }
            ++read;
        }
        if (read == 0) {
            break;
        }
        const auto list = cards.json();
        sqlite3_bind_text(snapshots, 1, list.c_str(), static_cast<int>(list.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(snapshots) == SQLITE_ROW) {
            bytes += touchColumns(snapshots);
        }
        sqlite3_reset(snapshots);
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(snapshots);
    return bytes;
}

// Each iteration times the bare pages and then the bundle on the same connection, so both see the machine in
// the same state; the iteration's time is the bundle's.
void BM_AnalyticsValuationBundleBesideBarePages(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    auto& data = analyticsDatabase(static_cast<int>(state.range(0)));
    AnalyticsValuationBundleStore store(*data.database);
    std::int64_t rows = 0;
    double bundleSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        benchmark::DoNotOptimize(barePageStatements(*data.database));
        const auto bundleStart = Clock::now();
        rows = store.buildAnalyticsValuationBundle({}, benchmarkContext(), pageRows).rowsVisited;
        const auto bundleEnd = Clock::now();
        const std::chrono::duration<double> bare = bundleStart - bareStart;
        const std::chrono::duration<double> bundle = bundleEnd - bundleStart;
        bareSeconds += bare.count();
        bundleSeconds += bundle.count();
        state.SetIterationTime(bundle.count());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000, benchmark::Counter::kAvgIterations);
    const double bundlePerBare = bareSeconds > 0 ? bundleSeconds / bareSeconds : 0;
    state.counters["bundle_per_bare"] = bundlePerBare;
    bench::CeilingVerdict(state).atMost("the bundle over its bare pages", bundlePerBare, bundlePerBareCeiling, "x");
}
BENCHMARK(BM_AnalyticsValuationBundleBesideBarePages)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

double processCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The payload with its assembly: with the valuation the collection keeps for its content (second argument 1, kept by
// a load before timing, as the page finds it once it has been shown or its value read), and valuing every copy in the
// load (0). Its CPU time is that of every lane of the load, which is what two cores must carry within the second.
void BM_AnalyticsPayloadWithAssembly(benchmark::State& state)
{
    auto& data = analyticsDatabase(static_cast<int>(state.range(0)));
    const bool kept = state.range(1) == 1;
    auto store = std::make_unique<AnalyticsPayloadStore>(*data.database);
    const CardValuationService service(PreferredPricingMarket::tcgplayer, "USD", {});
    const auto load = [&] {
        return store->analyticsDashboardPayload({}, AnalyticsActivityRange::thirtyDays, AnalyticsMoverRange::thirtyDays,
                                                AnalyticsValueRange::ninetyDays, benchmarkContext());
    };
    if (kept) {
        benchmark::DoNotOptimize(load());
    }
    std::vector<double> cpuSeconds;
    for (auto _ : state) {
        const double start = processCPUSeconds();
        if (!kept) {
            store = std::make_unique<AnalyticsPayloadStore>(*data.database);
        }
        const auto payload = load();
        benchmark::DoNotOptimize(
            AnalyticsDashboardAssembler::assemble(payload, {}, service, AnalyticsActivityRange::thirtyDays,
                                                  AnalyticsValueRange::ninetyDays, std::chrono::system_clock::now()));
        cpuSeconds.push_back(processCPUSeconds() - start);
    }
    if (kept && state.range(0) == 100'000) {
        bench::CeilingVerdict(state).atMost("the kept payload's CPU time of all lanes", bench::median(cpuSeconds),
                                            keptPayloadCPUSecondsCeiling, " s");
    }
}
BENCHMARK(BM_AnalyticsPayloadWithAssembly)
    ->Args({20'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

// The pricing page on a 25,000-card catalog with 20,000 owned copies and a TCGplayer price for every other card:
// the missing-price page of one keystroke (the page with the count of its scope; a keystroke keeps its name lists)
// against the same statement run with sqlite3 alone in the same run; the in-memory filter of the 20,000-row ledger for
// one keystroke; and one pass of the build monitor when nothing changed, which is all the main thread does each second
// while the page is shown.
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/collection/usable_price_sql.h"
#include "data/stores/pricing/catalog_missing_price_sort_sql.h"
#include "data/stores/pricing/missing_catalog_price_scope.h"
#include "data/stores/pricing/pricing_store.h"
#include "features/pricing/pricing_page_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "generated_collection.h"
#include "models/pricing/catalog_missing_price_page.h"
#include "models/pricing/catalog_missing_price_sort.h"
#include "models/pricing/pricing_ledger_index.h"
#include "scratch_database.h"
#include "services/pricing/catalog_price_build_service.h"
#include "services/pricing/pricing_page_repository.h"
#include "services/pricing/pricing_refresh_service.h"

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <string>

namespace {

using namespace tessavane;

constexpr int pricingPageCards = 25'000;
constexpr int pricingPageItems = 20'000;
// Both the missing-price page and the in-memory ledger filter are given this text, so the two
// keystroke figures answer the same typing.
constexpr char keystroke[] = "card 12";

class PricingPageDatabase : public bench::ScratchDatabase {
public:
    PricingPageDatabase()
        : ScratchDatabase("pricing-page")
    {
        bench::fillGeneratedCollection(*database, {.cards = pricingPageCards, .items = pricingPageItems});
        // Cards with an even rowid get a price and the others stay unpriced: rowid 2 gives
        // 'price-2' and 'hash-2', rowid 3 gives nothing. Taking the id and the hash from the rowid
        // keeps both distinct across the inserted rows.
        database->execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, retrieved_at, "
                          "market_text, observation_hash, data_source, marketplace_name) SELECT 'price-' || rowid, id, "
                          "'mkt-tcgplayer', 'USD', '2025-01-01T00:00:00.000Z', '1.25', 'hash-' || rowid, 'bench', "
                          "'TCGplayer' FROM cards WHERE rowid % 2 = 0;");
        // The planner statistics are gathered once the cards and prices are in, since statistics
        // taken earlier would describe emptier tables. They are kept in the database file, so a
        // second connection opened on it plans with them too.
        database->execute("ANALYZE;");
        // Observations written by SQL: their newest are kept as an opened file has them.
        PricingStore(*database).rebuildNewestObservations();
    }
};

PricingPageDatabase& pricingPageDatabase()
{
    // Built on the first call and then shared by the benchmarks below, because the library may
    // enter a benchmark function several times while it settles on an iteration count, and filling
    // the catalog each time would dominate the run.
    static PricingPageDatabase shared;
    return shared;
}

// The store's page statement, prepared, bound and stepped to its end with sqlite3 alone.
std::int64_t bareMissingPage(sqlite3* connection, const MissingCatalogPriceScope& scope)
{
    // The column order matters: scope_count is the thirteenth column, read below at index 12. The
    // window count is taken before LIMIT applies, so a page of 50 rows out of 800 matches carries
    // 800 in each row.
    const std::string sql =
        "SELECT eligible.card_id, eligible.variant_id, eligible.card_name, eligible.set_name, eligible.series_name, "
        "eligible.variant_name, status.last_attempted_at, status.classification, status.failure_category, "
        "status.next_eligible_at, status.retry_eligible, eligible.collector_number, COUNT(*) OVER () AS scope_count " +
        CatalogPriceBuildSQL::eligibleWithStatusFrom() + " WHERE " + scope.whereSQL + " ORDER BY " +
        std::string(sqlOrder(CatalogMissingPriceSort::titleAscending)) + " LIMIT ? OFFSET ?;";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
    // Parameters count from 1, unlike result columns. The scope's values come first because its
    // WHERE text stands before LIMIT and OFFSET: with two scope values they take 1 and 2, the
    // limit takes 3 and the offset 4.
    int index = 1;
    for (const auto& parameter : scope.parameters) {
        sqlite3_bind_text(statement, index++, parameter.c_str(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_bind_int64(statement, index++, 50);
    sqlite3_bind_int64(statement, index, 0);
    // Stays zero when nothing matches, since the count travels on the rows themselves and an empty
    // page has none to carry it.
    std::int64_t total = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        total = sqlite3_column_int64(statement, 12);
    }
    sqlite3_finalize(statement);
    return total;
}

void BM_PricingMissingPageKeystroke(benchmark::State& state)
{
    auto& scratch = pricingPageDatabase();
    PricingStore store(*scratch.database);
    sqlite3* connection = nullptr;
    // The bare statement runs on a read-only connection of its own to the same file, so it shares
    // neither the page cache nor the prepared statements of the store's connection.
    sqlite3_open_v2(scratch.database->filePath().c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    const Timestamp now = std::chrono::system_clock::now();
    // The scope is made once, outside the loop, so the bare figure leaves out the cost of building
    // it. Its filter and search text must stay equal to those passed to the store in the loop, or
    // the ratio compares two different queries.
    const auto scope = store.missingCatalogPriceScope(MissingPriceStatusFilter::allUnpriced, std::string(keystroke),
                                                      std::nullopt, std::nullopt, std::nullopt);
    double storeTotal = 0;
    double bareTotal = 0;
    std::int64_t total = 0;
    for (auto _ : state) {
        // Both sides run in every iteration, one after the other, so a slow spell of the machine
        // falls on both totals rather than on one.
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareMissingPage(connection, scope));
        bareTotal += millisecondsSince(start);

        start = std::chrono::steady_clock::now();
        // A keystroke keeps the name lists it has: the page and the count.
        const auto page = store.missingCatalogPriceRows(
            CatalogMissingPriceSort::titleAscending, MissingPriceStatusFilter::allUnpriced, 50, 0, now,
            std::string(keystroke), std::nullopt, std::nullopt, std::nullopt);
        const double storeMs = millisecondsSince(start);
        storeTotal += storeMs;
        total = page.totalCount;
        // The library expects seconds: a page of 12 ms is reported as 0.012. Only the store's time
        // is handed over; the bare time shows up in the counters alone.
        state.SetIterationTime(storeMs / 1000);
    }
    sqlite3_close_v2(connection);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["matches"] = static_cast<double>(total);
    state.counters["store_ms"] = storeTotal / iterations;
    state.counters["bare_ms"] = bareTotal / iterations;
    // The totals are divided directly, as the iteration count cancels out: 600 ms against 400 ms
    // gives 1.5. A bare total of zero reports 0 instead of dividing by it.
    state.counters["ratio"] = bareTotal > 0 ? storeTotal / bareTotal : 0;
}
// With manual time the two-second minimum is counted in store time only, so the benchmark lasts
// longer on the clock by what the bare statements take.
BENCHMARK(BM_PricingMissingPageKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

std::shared_ptr<SQLiteCardRepository> pricingPageFacade()
{
    // Its initializer calls pricingPageDatabase(), so the database is complete before the facade
    // is, and at exit the facade is destroyed first.
    static const auto facade =
        std::make_shared<SQLiteCardRepository>(pricingPageDatabase().database, NotificationCenter::shared());
    return facade;
}

void BM_PricingLedgerKeystrokeFilter(benchmark::State& state)
{
    // The ledger is read and the index built before the loop, so the figure holds the filter and
    // its ordering but no database work.
    const CollectionPricingLedger ledger = pricingPageFacade()->pricing()->collectionPricingLedger();
    // Priced and missing rows are joined into one list, as the keystroke is measured over the
    // whole ledger and not over one half of it.
    std::vector<CollectionPricingLedgerRow> rows = ledger.pricedRows;
    rows.insert(rows.end(), ledger.missingRows.begin(), ledger.missingRows.end());
    const PricingLedgerIndex index(rows);
    const std::vector<PricingLedgerSortDescriptor> order{{PricingLedgerSortField::title, true}};
    std::size_t matches = 0;
    for (auto _ : state) {
        const auto found = index.matching(rows.size(), keystroke, {}, order);
        matches = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_PricingLedgerKeystrokeFilter)->Unit(benchmark::kMillisecond);

void BM_PricingBuildMonitorTick(benchmark::State& state)
{
    const auto facade = pricingPageFacade();
    NotificationCenter notifications;
    // The fetch callback answers with the card's id and nothing else, so the service has no way to
    // a price provider through it.
    auto build = std::make_shared<CatalogPriceBuildService>(
        [](const CardID& card, const std::optional<CardVariantID>&, const CancellationToken&) {
            return PricingCardFetchResult{.cardID = card};
        },
        facade->pricing(), CatalogPriceBuildPolicy{}, std::make_shared<SystemCatalogPriceBuildClock>(), notifications,
        false);
    build->reconcileLaunchState();
    // An empty provider list and no coordinator: the refresh service is here because the page's
    // dependencies ask for one, and it has no source to fetch from.
    auto refresh = std::make_shared<PricingRefreshService>(std::vector<std::shared_ptr<PricingProvider>>{},
                                                           facade->pricing(), nullptr, 1, NotificationCenter::shared());
    PricingPageDependencies dependencies;
    dependencies.repository = std::make_shared<FacadePricingPageRepository>(facade->pricing(), facade->settings(),
                                                                            pricingPageDatabase().database);
    dependencies.priceBuild = build;
    dependencies.collectionRefresh = refresh;
    PricingPageViewModel model(PricingPageTab::priced, dependencies);
    model.buildMonitor().start();
    model.buildMonitor().stop();
    for (auto _ : state) {
        // Nothing changed: the pass reads the snapshot and the progress and ends without suspending.
        QCoro::Task<void> pass = model.buildMonitor().pass();
        // A QCoro task starts running when it is called, so the pass has already gone as far as
        // its first suspension by this line. The task is only asked whether it finished, without
        // an event loop to resume it.
        benchmark::DoNotOptimize(pass.isReady());
    }
}
BENCHMARK(BM_PricingBuildMonitorTick)->Unit(benchmark::kMicrosecond);

} // namespace

// The analytics page, offscreen, over a 25,000-card catalog with 100,000 owned copies (the payload is read once from
// the database and handed out again, so every load assembles afresh on a worker).
// Building: a new page shown at 1200 × 900 until its first snapshot is published and its overview built; the figure
// is the main thread's CPU time, while the worker's reading and assembly run beside it.
// Switching: from another section to the one named by the argument (0 overview ... 5 goals), the section built, laid
// out and painted; main-thread CPU time.
// Ceilings: building under 150 ms; each switch under 50 ms.
#include "case_ceilings.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "features/analytics/collection_analytics_view.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "generated_collection.h"
#include "replayed_analytics_payload.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace tessavane;

constexpr int pageCardCount = 25'000;
constexpr int pageCopyCount = 100'000;
constexpr double buildingMillisecondsCeiling = 150;
constexpr double switchingMillisecondsCeiling = 50;

// One database, payload and defaults for every benchmark of the program.
struct PageData {
    PageData()
        : scratch("analytics-page")
    {
        bench::fillGeneratedCollection(*scratch.database, {.cards = pageCardCount, .items = pageCopyCount});
        scratch.database->execute("UPDATE collection_items SET quantity = 1;");
        // Three TCGplayer prices per owned card five days apart (so the movers have history) and a month of
        // valuations, so the value section shows every panel.
        scratch.database->execute(
            "WITH retrieval(k) AS (VALUES (1), (2), (3)), owned AS (SELECT DISTINCT card_id, card_variant_id FROM "
            "collection_items) INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
            "market_text, provider_timestamp, retrieved_at, observation_hash, data_source, observation_kind, "
            "marketplace_name) SELECT lower(hex(randomblob(16))), o.card_id, o.card_variant_id, 'mkt-tcgplayer', "
            "'USD', printf('%d.%02d', abs(random()) % 400, abs(random()) % 100), strftime('%Y-%m-%dT%H:%M:%fZ', "
            "'now', '-' || (r.k * 5) || ' days'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (r.k * 5) || ' "
            "days'), lower(hex(randomblob(32))), 'tcgdex', 'local_snapshot', 'mkt-tcgplayer' FROM owned o, "
            "retrieval r;");
        scratch.database->execute(bench::numbersUpTo(30) +
                                  "INSERT INTO collection_valuation_snapshots (id, captured_at, estimated_value_text, "
                                  "currency, priced_item_count, owned_copy_count, unique_card_count, "
                                  "missing_item_count, source) SELECT 'v-' || i, strftime('%Y-%m-%dT%H:%M:%fZ', "
                                  "'now', '-' || i || ' days'), (1000 + i) || '.50', 'USD', 10, 20, 15, 0, "
                                  "'pricing_refresh' FROM n;");
        scratch.database->execute("ANALYZE;");
        // Observations written by SQL: their newest are kept as an opened file has them.
        PricingStore(*scratch.database).rebuildNewestObservations();
        facade = std::make_shared<SQLiteCardRepository>(scratch.database, notifications);
        payload = std::make_shared<ReplayedAnalyticsPayload>(*scratch.database);
    }

    CollectionAnalyticsDependencies dependencies()
    {
        CollectionAnalyticsDependencies made;
        made.analytics = payload;
        made.settings = facade->settings();
        made.pricing = facade->pricing();
        made.defaults = &defaults;
        made.notifications = &notifications;
        return made;
    }

    static PageData& shared()
    {
        static PageData data;
        return data;
    }

    bench::ScratchDatabase scratch;
    NotificationCenter notifications;
    PreferenceStore defaults{scratch.folder() / "defaults.json"};
    std::shared_ptr<SQLiteCardRepository> facade;
    std::shared_ptr<ReplayedAnalyticsPayload> payload;
};

// Blocks (without spinning) until the page's model publishes a snapshot.
void waitForSnapshot(CollectionAnalyticsView& page)
{
    QEventLoop loop;
    QObject::connect(page.model(), &CollectionAnalyticsViewModel::snapshotChanged, &loop, &QEventLoop::quit);
    if (!page.model()->snapshot()) {
        loop.exec();
    }
}

std::unique_ptr<CollectionAnalyticsView> shownPage(PageData& data)
{
    auto page = std::make_unique<CollectionAnalyticsView>(data.dependencies(), CollectionAnalyticsView::Environment{});
    page->resize(1200, 900);
    page->show();
    return page;
}

void BM_AnalyticsPageBuilding(benchmark::State& state)
{
    PageData& data = PageData::shared();
    // The first read fills the replayed payload.
    waitForSnapshot(*shownPage(data));
    std::int64_t copies = 0;
    std::vector<double> mainThreadSeconds;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        auto page = shownPage(data);
        waitForSnapshot(*page);
        QCoreApplication::processEvents();
        mainThreadSeconds.push_back(threadCpuSeconds() - start);
        state.SetIterationTime(mainThreadSeconds.back());
        copies = page->model()->snapshot()->kpis.totalPhysical;
        state.PauseTiming();
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["copies"] = static_cast<double>(copies);
    bench::CeilingVerdict(state).atMost("building's main-thread time", bench::median(mainThreadSeconds) * 1000,
                                        buildingMillisecondsCeiling, " ms");
}
BENCHMARK(BM_AnalyticsPageBuilding)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_AnalyticsSectionSwitching(benchmark::State& state)
{
    PageData& data = PageData::shared();
    auto page = shownPage(data);
    waitForSnapshot(*page);
    QCoreApplication::processEvents();
    const auto target = allAnalyticsDashboardSections[static_cast<std::size_t>(state.range(0))];
    const auto before = target == AnalyticsDashboardSection::overview ? AnalyticsDashboardSection::activity
                                                                      : AnalyticsDashboardSection::overview;
    std::vector<double> mainThreadSeconds;
    for (auto _ : state) {
        page->model()->setSection(before);
        QCoreApplication::processEvents();
        const double start = threadCpuSeconds();
        page->model()->setSection(target);
        QCoreApplication::processEvents();
        mainThreadSeconds.push_back(threadCpuSeconds() - start);
        state.SetIterationTime(mainThreadSeconds.back());
    }
    state.SetLabel(std::string(toString(target)));
    state.counters["priced"] = static_cast<double>(page->model()->snapshot()->pricing.cardsWithPricing);
    bench::CeilingVerdict(state).atMost("the switch's main-thread time", bench::median(mainThreadSeconds) * 1000,
                                        switchingMillisecondsCeiling, " ms");
}
BENCHMARK(BM_AnalyticsSectionSwitching)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

} // namespace

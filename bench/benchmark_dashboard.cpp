// The home dashboard's full load and its debounced reload through the repository facade, on a 25,000-card catalog
// with 100,000 owned copies, their acquisition log, twelve tracked sets and a TCGplayer price per card and holo. The
// debounce timer is fired by hand, so the figures are the reads and writes of the model without the 50 ms wait.
#include "data/database/sqlite_database.h"
#include "data/repositories/collection_dashboard_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/audit/audit_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "features/dashboard/collection_dashboard_view_model.h"
#include "scratch_database.h"

#include <QCoreApplication>

#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int seriesCount = 10;
constexpr int setCount = 125;
constexpr int cardCount = 25'000;
constexpr int itemCount = 100'000;
constexpr int trackedSetCount = 12;

class DashboardDatabase : public bench::ScratchDatabase {
public:
    DashboardDatabase()
        : ScratchDatabase("dashboard")
    {
        fill();
    }

private:
    static std::string numbers(int last)
    {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(last) +
               ")\n";
    }

    void fill()
    {
        const auto count = [](int n) { return std::to_string(n); };
        database->transaction([&] {
            database->execute(numbers(seriesCount) + "INSERT INTO series (id, provider, provider_series_id, name) "
                                                     "SELECT 'series-' || i, 'tcgdex', 's' || i, 'Series ' || i "
                                                     "FROM n;");
            database->execute(numbers(setCount) +
                              "INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                              "official_card_count) SELECT 'set-' || i, 'tcgdex', 'set' || i, 'series-' || (i % " +
                              count(seriesCount) +
                              " + 1), 'Set ' || i, printf('%04d-01-01', 1999 + i % 25), 180 "
                              "FROM n;");
            // 200 cards a set, numbered 1 to 200, so twenty of each lie beyond the official count.
            database->execute(numbers(cardCount) +
                              "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                              "collector_number, supertype, created_at, updated_at) SELECT 'card-' || i, 'tcgdex', "
                              "'c' || i, 'set-' || ((i - 1) / 200 + 1), 'Card ' || i, ((i - 1) % 200) + 1, "
                              "'Pokemon', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
            database->execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                              "created_at) SELECT id || '.normal', id, 'tcgdex', 'normal', 'Normal', created_at FROM "
                              "cards UNION ALL SELECT id || '.holo', id, 'tcgdex', 'holo', 'Holo', created_at FROM "
                              "cards WHERE rowid % 3 = 0;");
            database->execute(
                numbers(itemCount) +
                "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, created_at, updated_at) "
                "SELECT printf('item-%06d', i), 'card-' || (abs(random()) % " +
                count(cardCount) +
                " + 1), NULL, 1 + i % 3, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 90) || ' days'), "
                "'2024-01-01T00:00:00.000Z' FROM n;");
            database->execute(
                "UPDATE collection_items SET card_variant_id = card_id || '.normal' WHERE rowid % 4 = 0;");
            // One acquisition per copy, spread over the last ninety days.
            database->execute("INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, "
                              "quantity_delta, created_at) SELECT 'act-' || id, id, card_id, CASE rowid % 10 WHEN 0 "
                              "THEN 'imported' ELSE 'cardAdded' END, quantity, created_at FROM collection_items;");
            // One TCGplayer observation per card and one per holo variant, so the home value card values copies.
            database->execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                              "market_text, retrieved_at, observation_hash, data_source, marketplace_name) SELECT "
                              "'ps-' || id, card_id, CASE WHEN provider_variant_key = 'holo' THEN id END, "
                              "'mkt-tcgplayer', 'USD', printf('%d.%02d', rowid % 300, rowid % 100), "
                              "'2024-05-01T00:00:00.000Z', 'h-' || id, 'tcgdex', 'TCGplayer' FROM card_variants;");
            database->execute(numbers(trackedSetCount) +
                              "INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) "
                              "SELECT 'goal-' || i, 'set-' || (i * 10), CASE i % 3 WHEN 0 THEN 'core' WHEN 1 THEN "
                              "'full' ELSE 'master' END, i % 4, '2024-01-01T00:00:00.000Z' FROM n;");
        });
        // Copies and observations written by SQL: their stacks and newest observations are kept as an opened file
        // has them.
        CollectionStore(*database).realignCollectionStacks();
        PricingStore(*database).rebuildNewestObservations();
    }
};

// Runs a pending debounce at once when the benchmark says so.
class HandFiredTimers final : public TimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds, std::function<void()> callback) override
    {
        m_callback = std::make_shared<std::function<void()>>(std::move(callback));
        return std::make_unique<Handle>(m_callback);
    }
    void fire()
    {
        if (auto callback = std::exchange(m_callback, nullptr); callback && *callback) {
            (*callback)();
        }
    }

private:
    class Handle final : public Timer {
    public:
        explicit Handle(std::shared_ptr<std::function<void()>> callback)
            : m_callback(std::move(callback))
        {
        }
        ~Handle() override { cancel(); }
        void cancel() override { *m_callback = nullptr; }

    private:
        std::shared_ptr<std::function<void()>> m_callback;
    };

    std::shared_ptr<std::function<void()>> m_callback;
};

// Counts finished ledger reads: the last read of every load, so the benchmark knows when a reload has run.
class CountingDashboardRepository final : public CollectionDashboardRepository {
public:
    explicit CountingDashboardRepository(std::shared_ptr<CollectionDashboardRepository> inner)
        : m_inner(std::move(inner))
    {
    }

    CollectionSnapshot snapshot() override { return m_inner->snapshot(); }
    std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) override
    {
        return m_inner->recentlyAdded(limit);
    }
    std::int64_t unresolvedIssueCount() override { return m_inner->unresolvedIssueCount(); }
    DatabaseInformation databaseInformation() override { return m_inner->databaseInformation(); }
    std::vector<SetGoal> setGoals() override { return m_inner->setGoals(); }
    std::optional<ExpansionSet> set(const SetID& id) override { return m_inner->set(id); }
    std::optional<SetCompletionSummary> setCompletion(const SetID& setID) override
    {
        return m_inner->setCompletion(setID);
    }
    HomeActivityTotals homeActivityTotals() override { return m_inner->homeActivityTotals(); }
    CollectionPricingLedger collectionPricingLedger() override
    {
        auto ledger = m_inner->collectionPricingLedger();
        ++ledgerReads;
        return ledger;
    }
    CollectionPricingSummary collectionPricingSummary() override
    {
        auto summary = m_inner->collectionPricingSummary();
        ++ledgerReads;
        return summary;
    }

    std::atomic<int> ledgerReads{0};

private:
    std::shared_ptr<CollectionDashboardRepository> m_inner;
};

struct Dashboard {
    Dashboard()
    {
        auto facade = std::make_shared<SQLiteCardRepository>(data.database, notifications);
        repository = std::make_shared<CountingDashboardRepository>(
            std::make_shared<FacadeCollectionDashboardRepository>(FacadeCollectionDashboardRepository::Sources{
                facade->collection(), facade->catalog(), facade->settings(), facade->collectionAnalytics(),
                facade->pricing(), std::make_shared<AuditStore>(*data.database)}));
        model = std::make_unique<CollectionDashboardViewModel>(repository, timers);
    }

    DashboardDatabase data;
    NotificationCenter notifications;
    std::shared_ptr<CountingDashboardRepository> repository;
    std::shared_ptr<HandFiredTimers> timers = std::make_shared<HandFiredTimers>();
    std::unique_ptr<CollectionDashboardViewModel> model;
};

Dashboard& shared()
{
    static Dashboard dashboard;
    return dashboard;
}

// The full load, whose last stage is the value card: with the valuation the launch keeps for the content (arg 0),
// after a write elsewhere made the content another (arg 1), and after a copy's quantity changed through the store (arg
// 2), when the card values that copy's card again; the writes untimed.
void BM_DashboardFullLoad(benchmark::State& state)
{
    auto& dashboard = shared();
    const auto write = state.range(0);
    benchmark::DoNotOptimize(dashboard.repository->collectionPricingSummary());
    int writes = 0;
    for (auto _ : state) {
        if (write != 0) {
            state.PauseTiming();
            ++writes;
            if (write == 1) {
                dashboard.data.database->execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES "
                                                 "('bench_write', '" +
                                                 std::to_string(writes) + "');");
            } else {
                // Up and down again, through the store's own write.
                static_cast<void>(CollectionStore(*dashboard.data.database)
                                      .incrementCollectionQuantity(CollectionItemID("item-050000"),
                                                                   writes % 2 == 1 ? 1 : -1,
                                                                   CollectionActivitySource::manual, true));
            }
            state.ResumeTiming();
        }
        QCoro::waitFor(dashboard.model->load());
    }
    state.counters["trackedRows"] = static_cast<double>(dashboard.model->trackedProgress().size());
    state.counters["recent"] = static_cast<double>(dashboard.model->recent().size());
    state.counters["valueLoaded"] = dashboard.model->pricingLoaded() ? 1 : 0;
}
BENCHMARK(BM_DashboardFullLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A burst of three change notices, the debounce fired, and the reload run to its last stage.
void BM_DashboardDebouncedReload(benchmark::State& state)
{
    auto& dashboard = shared();
    QCoro::waitFor(dashboard.model->load());
    for (auto _ : state) {
        const int before = dashboard.repository->ledgerReads;
        for (int notice = 0; notice < 3; ++notice) {
            dashboard.model->scheduleReloadCollection();
        }
        dashboard.timers->fire();
        while (dashboard.repository->ledgerReads == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // The model's last write follows the read on the event loop.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DashboardDebouncedReload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each read of a load on its own, to show where a load's time goes.
void BM_DashboardRead(benchmark::State& state, const std::function<void(CollectionDashboardRepository&)>& read)
{
    auto& dashboard = shared();
    for (auto _ : state) {
        read(*dashboard.repository);
    }
}
BENCHMARK_CAPTURE(BM_DashboardRead, snapshot, [](auto& reads) { benchmark::DoNotOptimize(reads.snapshot()); })
    -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DashboardRead, recentlyAdded, [](auto& reads) {
    benchmark::DoNotOptimize(reads.recentlyAdded(20));
}) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DashboardRead, unresolvedIssueCount, [](auto& reads) {
    benchmark::DoNotOptimize(reads.unresolvedIssueCount());
}) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DashboardRead, databaseInformation, [](auto& reads) {
    benchmark::DoNotOptimize(reads.databaseInformation());
}) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DashboardRead, trackedSets, [](auto& reads) {
    for (const auto& goal : reads.setGoals()) {
        benchmark::DoNotOptimize(reads.set(goal.setID));
        benchmark::DoNotOptimize(reads.setCompletion(goal.setID));
    }
}) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DashboardRead, collectionPricingLedger, [](auto& reads) {
    benchmark::DoNotOptimize(reads.collectionPricingLedger());
}) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DashboardRead, collectionPricingSummary, [](auto& reads) {
    benchmark::DoNotOptimize(reads.collectionPricingSummary());
}) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DashboardRead, homeActivityTotals, [](auto& reads) {
    benchmark::DoNotOptimize(reads.homeActivityTotals());
}) -> Unit(benchmark::kMillisecond);

} // namespace

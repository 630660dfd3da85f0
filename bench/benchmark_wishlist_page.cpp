// The wishlist page over 10,000 wishlist entries and 100 tracked sets, each tab from its creation to its first page on
// screen (ceiling 100 ms, and 3x the raw reads of that page in the same run), with the main thread's own work over the
// whole load (the page built and shown, both lists applied) as counters, the last load's and the median of all loads
// (ceiling 16 ms); the raw reads of each tab's first page; and the raw reads of the whole lists, together and in their
// two parts.
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "domain/services/wishlist/wishlist_tracked_repository.h"
#include "features/wishlist/wishlist_view.h"
#include "foundation/notifications/notification_center.h"
#include "generated_collection.h"
#include "scratch_database.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QThreadPool>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using namespace tessavane;

constexpr int wishlistEntries = 10'000;
constexpr int trackedSets = 100;

class WishlistCollection : public bench::ScratchDatabase {
public:
    WishlistCollection()
        : ScratchDatabase("wishlist-page")
    {
        bench::fillGeneratedCollection(*database, {.cards = 25'000, .items = 20'000});
        database->transaction([this] {
            database->execute("INSERT OR IGNORE INTO wishlists (id, name, created_at) VALUES "
                              "('wishlist-default', 'Wishlist', '2024-01-01T00:00:00Z');");
            database->execute(bench::numbersUpTo(wishlistEntries) +
                              "INSERT INTO wishlist_items (id, wishlist_id, card_id, priority, notes, created_at) "
                              "SELECT 'wish-' || i, 'wishlist-default', 'card-' || (i * 2), "
                              "CASE i % 3 WHEN 0 THEN 'high' WHEN 1 THEN 'medium' ELSE 'low' END, "
                              "CASE WHEN i % 5 = 0 THEN 'for the binder' END, "
                              "printf('2024-01-01T00:%02d:%02dZ', (i / 60) % 60, i % 60) FROM n;");
            database->execute(bench::numbersUpTo(trackedSets) +
                              "INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) "
                              "SELECT 'goal-' || i, 'set-' || i, 'core', i % 4, '2024-01-01T00:00:00Z' FROM n;");
        });
        repository = std::make_shared<FacadeWishlistTrackedRepository>(
            std::make_shared<SQLiteCardRepository>(database, notifications), database);
    }

    NotificationCenter notifications;
    std::shared_ptr<WishlistTrackedRepository> repository;
};

WishlistCollection& collection()
{
    static WishlistCollection shared;
    return shared;
}

double threadCPUMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1'000'000.0;
}

// Runs the event loop until `done` holds, checking it each time the loop has nothing left to do: the main thread
// sleeps while it waits and wakes only for the page's own events, so its CPU time is its own work. Returns the CPU
// time the checks of `done` took, which is the benchmark's own and not the page's.
double runUntil(const std::function<bool()>& done)
{
    double checking = 0;
    const auto check = [&] {
        const double before = threadCPUMilliseconds();
        const bool holds = done();
        checking += threadCPUMilliseconds() - before;
        return holds;
    };
    if (check()) {
        return checking;
    }
    QEventLoop loop;
    const auto connection =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (check()) {
                loop.quit();
            }
        });
    loop.exec();
    QObject::disconnect(connection);
    return checking;
}

std::vector<SetID> goalSets(const std::vector<SetGoal>& goals)
{
    std::vector<SetID> ids;
    for (const SetGoal& goal : goals) {
        ids.push_back(goal.setID);
    }
    return ids;
}

// The goals, then their sets and completions, as one load of the tracked sets reads them.
std::size_t readTrackedRows(WishlistTrackedRepository& repository)
{
    const auto goals = repository.setGoals();
    const auto ids = goalSets(goals);
    benchmark::DoNotOptimize(repository.sets(ids));
    benchmark::DoNotOptimize(repository.setCompletionSummaries(ids));
    return goals.size();
}

// The reads one load of both tabs makes: the settings, the entries and the tracked rows.
void BM_WishlistRawReads(benchmark::State& state)
{
    auto& repository = *collection().repository;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto settings = repository.loadSettings();
        const auto items = repository.wishlistItems();
        rows = items.size() + readTrackedRows(repository);
        benchmark::DoNotOptimize(settings);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_WishlistRawReads)->Unit(benchmark::kMillisecond)->MinTime(1);

// The two parts of those reads apart: the entries alone, then the tracked rows.
void BM_WishlistEntriesRead(benchmark::State& state)
{
    auto& repository = *collection().repository;
    for (auto _ : state) {
        benchmark::DoNotOptimize(repository.wishlistItems());
    }
}
BENCHMARK(BM_WishlistEntriesRead)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_TrackedRowsRead(benchmark::State& state)
{
    auto& repository = *collection().repository;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readTrackedRows(repository));
    }
}
BENCHMARK(BM_TrackedRowsRead)->Unit(benchmark::kMillisecond)->MinTime(1);

// The reads that put one tab's first page on screen, the comparison for that tab's first page; argument 0: the
// settings and the page of entries with their count; 1: the settings, the goals and the page's sets and completions.
void BM_FirstPageRawReads(benchmark::State& state)
{
    auto& repository = *collection().repository;
    const std::int64_t size = PageWindow::defaultPageSize;
    for (auto _ : state) {
        benchmark::DoNotOptimize(repository.loadSettings());
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(repository.wishlistItemsPage(0, size));
            continue;
        }
        auto ids = goalSets(repository.setGoals());
        ids.resize(std::min(ids.size(), static_cast<std::size_t>(size)));
        benchmark::DoNotOptimize(repository.sets(ids));
        benchmark::DoNotOptimize(repository.setCompletionSummaries(ids));
    }
}
BENCHMARK(BM_FirstPageRawReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1);

// Argument 0: the wishlist tab; 1: the tracked-sets tab.
void BM_WishlistPageFirstShown(benchmark::State& state)
{
    // The scratch collection is made before the clock starts when this benchmark runs alone.
    const auto repository = collection().repository;
    const auto tab = state.range(0) == 0 ? WishlistTrackedTab::wishlist : WishlistTrackedTab::tracked;
    const char* shownCell = tab == WishlistTrackedTab::wishlist ? "wishlist.cell" : "wishlist.trackedCell";
    double mainThreadMilliseconds = 0;
    // Every load's own: one load's figure swings with what else the machine runs.
    std::vector<double> mainThreadLoads;
    std::size_t cells = 0;
    for (auto _ : state) {
        WishlistTrackedSession::setSelectedTab(tab);
        const double cpuBefore = threadCPUMilliseconds();
        const auto started = std::chrono::steady_clock::now();
        WishlistView view(WishlistTrackedDependencies{repository, nullptr}, WishlistPageEnvironment{});
        view.resize(1200, 800);
        view.show();
        double checking =
            runUntil([&] { return view.content() && !view.content()->findChildren<QWidget*>(shownCell).isEmpty(); });
        const auto elapsed = std::chrono::steady_clock::now() - started;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        // The rest of the load (the other tab's list, the prefetch model) counts as main-thread work too.
        checking += runUntil([&] { return !view.isLoading(); });
        QApplication::processEvents();
        mainThreadMilliseconds = threadCPUMilliseconds() - cpuBefore - checking;
        mainThreadLoads.push_back(mainThreadMilliseconds);
        cells = static_cast<std::size_t>(view.content()->findChildren<QWidget*>(shownCell).size());
    }
    QThreadPool::globalInstance()->waitForDone();
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::wishlist);
    state.counters["main_thread_ms"] = mainThreadMilliseconds;
    std::nth_element(mainThreadLoads.begin(), mainThreadLoads.begin() + mainThreadLoads.size() / 2,
                     mainThreadLoads.end());
    state.counters["main_thread_ms_median"] = mainThreadLoads[mainThreadLoads.size() / 2];
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_WishlistPageFirstShown)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

// The wishlist page over 10,000 wishlist entries and 100 tracked sets, each tab from its creation to its first page on
// screen (ceiling 100 ms, and 3x the raw reads of that page in the same run), with the main thread's own work over the
// whole load (the page built and shown, both lists applied) as counters: the last load's, and the median, 90th and 95th
// percentiles and maximum of all loads of the run (ceiling 16 ms per load); the raw reads of each tab's first page; and
// the raw reads of the whole lists, together and in their two parts.
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "features/wishlist/wishlist_view.h"
#include "foundation/notifications/notification_center.h"
#include "generated_collection.h"
#include "sample_median.h"
#include "scratch_database.h"
#include "services/wishlist/wishlist_tracked_repository.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QThreadPool>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace tessavane;

constexpr int wishlistEntries = 10'000;
constexpr int trackedSets = 100;
constexpr double firstPageMillisecondsCeiling = 100;
constexpr double firstPagePerRawReadsCeiling = 3;
constexpr double mainThreadMillisecondsPerLoadCeiling = 16;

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

// The reads that put one tab's first page on screen, the comparison for that tab's first page: for the wishlist tab the
// settings and the page of entries with their count; for the tracked sets the settings, the goals and the page's sets
// and completions.
void readFirstPage(WishlistTrackedRepository& repository, WishlistTrackedTab tab)
{
    const std::int64_t size = PageWindow::defaultPageSize;
    benchmark::DoNotOptimize(repository.loadSettings());
    if (tab == WishlistTrackedTab::wishlist) {
        benchmark::DoNotOptimize(repository.wishlistItemsPage(0, size));
        return;
    }
    auto ids = goalSets(repository.setGoals());
    ids.resize(std::min(ids.size(), static_cast<std::size_t>(size)));
    benchmark::DoNotOptimize(repository.sets(ids));
    benchmark::DoNotOptimize(repository.setCompletionSummaries(ids));
}

// Argument 0: the wishlist tab's; 1: the tracked-sets tab's.
void BM_FirstPageRawReads(benchmark::State& state)
{
    auto& repository = *collection().repository;
    const auto tab = state.range(0) == 0 ? WishlistTrackedTab::wishlist : WishlistTrackedTab::tracked;
    for (auto _ : state) {
        readFirstPage(repository, tab);
    }
}
BENCHMARK(BM_FirstPageRawReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1);

// The main-thread times of a run's loads as counters: the median, the 90th and 95th percentiles (nearest rank) and the
// maximum, with the number of loads they are taken from.
void reportLoads(benchmark::State& state, std::vector<double> loads)
{
    state.counters["loads"] = static_cast<double>(loads.size());
    if (loads.empty()) {
        return;
    }
    std::sort(loads.begin(), loads.end());
    const auto rank = [&](double share) {
        const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(loads.size())));
        return loads[std::clamp<std::size_t>(index, 1, loads.size()) - 1];
    };
    state.counters["main_thread_ms_median"] = rank(0.5);
    state.counters["main_thread_ms_p90"] = rank(0.9);
    state.counters["main_thread_ms_p95"] = rank(0.95);
    state.counters["main_thread_ms_max"] = loads.back();
}

// The first load of the process, kept apart from every run's loads: it lays out the fonts and polishes the styles and
// caches that every later load finds ready, at about three times a later load's cost, so it stands for the first visit
// to a page after the launch, not for the loads the ceiling is about. It falls in the first run, one of the library's
// trial runs, which is not reported: its tab's later runs report it as `main_thread_ms_first`. A reported run that held
// it would show it by `loads` one short of its iterations.
struct FirstLoad {
    WishlistTrackedTab tab = WishlistTrackedTab::wishlist;
    double milliseconds = 0;
};

std::optional<FirstLoad>& firstLoad()
{
    static std::optional<FirstLoad> load;
    return load;
}

// Argument 0: the wishlist tab; 1: the tracked-sets tab.
void BM_WishlistPageFirstShown(benchmark::State& state)
{
    // The scratch collection is made before the clock starts when this benchmark runs alone.
    const auto repository = collection().repository;
    const auto tab = state.range(0) == 0 ? WishlistTrackedTab::wishlist : WishlistTrackedTab::tracked;
    const char* shownCell = tab == WishlistTrackedTab::wishlist ? "wishlist.cell" : "wishlist.trackedCell";
    double mainThreadMilliseconds = 0;
    // Every load's own: one load's figure swings with what else the machine runs, and the ceiling is every load's.
    std::vector<double> mainThreadLoads;
    // Each later load's time to its first page, and that over the raw reads of the page timed beside it, in turns
    // before and after the load.
    std::vector<double> shownSeconds;
    std::vector<double> overRawReads;
    std::size_t cells = 0;
    for (auto _ : state) {
        const bool rawReadsFirst = overRawReads.size() % 2 == 0;
        double rawReadsSeconds = rawReadsFirst ? bench::secondsTaken([&] { readFirstPage(*repository, tab); }) : 0;
        WishlistTrackedSession::setSelectedTab(tab);
        const double cpuBefore = threadCPUMilliseconds();
        const auto started = std::chrono::steady_clock::now();
        WishlistView view(WishlistTrackedDependencies{repository, nullptr}, WishlistPageEnvironment{});
        view.resize(1200, 800);
        view.show();
        double checking =
            runUntil([&] { return view.content() && !view.content()->findChildren<QWidget*>(shownCell).isEmpty(); });
        const double shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(shown);
        // The rest of the load (the other tab's list, the prefetch model) counts as main-thread work too.
        checking += runUntil([&] { return !view.isLoading(); });
        QApplication::processEvents();
        mainThreadMilliseconds = threadCPUMilliseconds() - cpuBefore - checking;
        if (!rawReadsFirst) {
            rawReadsSeconds = bench::secondsTaken([&] { readFirstPage(*repository, tab); });
        }
        if (!firstLoad()) {
            firstLoad() = FirstLoad{tab, mainThreadMilliseconds};
        } else {
            mainThreadLoads.push_back(mainThreadMilliseconds);
            shownSeconds.push_back(shown);
            overRawReads.push_back(shown / rawReadsSeconds);
        }
        cells = static_cast<std::size_t>(view.content()->findChildren<QWidget*>(shownCell).size());
    }
    QThreadPool::globalInstance()->waitForDone();
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::wishlist);
    state.counters["main_thread_ms"] = mainThreadMilliseconds;
    if (firstLoad()->tab == tab) {
        state.counters["main_thread_ms_first"] = firstLoad()->milliseconds;
    }
    state.counters["first_page_per_raw_reads"] = bench::median(overRawReads);
    bench::CeilingVerdict verdict(state);
    verdict.atMost("the first page", bench::median(shownSeconds) * 1000, firstPageMillisecondsCeiling, " ms");
    verdict.atMost("the first page over its raw reads", bench::median(overRawReads), firstPagePerRawReadsCeiling, "x");
    if (!mainThreadLoads.empty()) {
        verdict.atMost("the longest load's main-thread time",
                       *std::max_element(mainThreadLoads.begin(), mainThreadLoads.end()),
                       mainThreadMillisecondsPerLoadCeiling, " ms");
    }
    reportLoads(state, std::move(mainThreadLoads));
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_WishlistPageFirstShown)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

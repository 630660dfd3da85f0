/*
 * Fills the home dashboard in stages, each reading from the repository on a worker thread and then
 * publishing through setters that emit a signal only when a value differs. A load or reload takes
 * a new generation number, and a stage publishes only while its number is still the latest, so an
 * overtaken run cannot overwrite newer data. `load` reads everything, while `reloadCollection`
 * leaves out the catalog card count unless an earlier load still owes it. As the view model may be
 * destroyed during any wait, the coroutines hold a `QPointer` to it and test that before touching
 * members again.
 */
#include "features/dashboard/collection_dashboard_view_model.h"

#include "data/repositories/collection_dashboard_repository.h"
#include "models/collection_progress/tracked_set_progress_builder.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

#include <algorithm>
#include <optional>
#include <utility>

namespace tessavane {
namespace {

// One blocking read on a worker thread; a failure reads as none, so the caller picks the fallback.
template <typename Read> auto readOnWorker(std::shared_ptr<CollectionDashboardRepository> repository, Read read)
{
    using Result = decltype(read(*repository));
    // The worker holds its own share of the repository, so a read under way stays valid if the
    // view model goes meanwhile. When a read itself returns an optional the result is nested:
    // outer none means it threw, inner none is what the read returned.
    return runOnThreadPool([repository = std::move(repository), read = std::move(read)]() -> std::optional<Result> {
        try {
            return read(*repository);
        } catch (...) {
            return std::nullopt;
        }
    });
}

} // namespace

CollectionDashboardViewModel::CollectionDashboardViewModel(std::shared_ptr<CollectionDashboardRepository> repository,
                                                           std::shared_ptr<TimerSource> timers, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_timers(std::move(timers))
{
}

CollectionDashboardViewModel::~CollectionDashboardViewModel() = default;

std::vector<TrackedSetProgress> CollectionDashboardViewModel::homeTrackedRows() const
{
    // The clamp keeps the end iterator within the list when there are fewer rows than the limit,
    // including none at all.
    const auto count = std::min(m_trackedProgress.size(), trackedRowLimit);
    return {m_trackedProgress.begin(), m_trackedProgress.begin() + static_cast<std::ptrdiff_t>(count)};
}

QCoro::Task<void> CollectionDashboardViewModel::load()
{
    // A full load covers what the waiting reload would have read, so that reload is dropped.
    cancelPendingReload();
    const std::int64_t generation = beginLoad();
    // Set before the first wait, so a reload that overtakes this run sees the debt and reads the
    // count in its place.
    m_catalogCardCountOwed = true;
    co_await runStages(generation, true);
}

// Calls in quick succession merge: each one cancels the timer before it and starts the delay
// again, so three calls within the delay lead to one reload, counted from the last.
void CollectionDashboardViewModel::scheduleReloadCollection()
{
    cancelPendingReload();
    const QPointer<CollectionDashboardViewModel> self(this);
    m_pendingReload = m_timers->schedule(reloadDelay, [self] {
        // The timer does not keep the view model alive, so the callback checks that it still
        // exists.
        if (self) {
            // Runs on by itself; it clears the pending handle before its first read.
            detached(self->reloadCollection(), "reload the home dashboard");
        }
    });
}

QCoro::Task<void> CollectionDashboardViewModel::reloadCollection()
{
    // Drops a timer still waiting when this is called directly, and the handle of the one that
    // just fired when the timer made the call.
    cancelPendingReload();
    // A full load superseded before its count step would leave the count unread until the next full load.
    const bool readsCatalogCardCount = m_catalogCardCountOwed;
    const std::int64_t generation = beginLoad();
    co_await runStages(generation, readsCatalogCardCount);
}

QCoro::Task<void> CollectionDashboardViewModel::runStages(std::int64_t generation, bool readsCatalogCardCount)
{
    // Taken before the first wait, while `this` is certain to be valid.
    const QPointer<CollectionDashboardViewModel> self(this);
    co_await loadCollectionSections(generation);
    // An overtaken run may go on from here to the next stage, but that stage checks the generation
    // itself before it publishes.
    if (!self) {
        co_return;
    }
    if (readsCatalogCardCount) {
        co_await loadCatalogCardCount(generation);
        // The order matters: `isCurrent` is a member call, so it may run only once `self` is known
        // to be there.
        if (!self || !isCurrent(generation)) {
            co_return;
        }
    }
    co_await loadTrackedGoals(generation);
    if (!self) {
        co_return;
    }
    co_await loadActivityTotals(generation);
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    co_await loadPricingLedger(generation);
}

std::int64_t CollectionDashboardViewModel::beginLoad()
{
    // Raising the number is all it takes to retire earlier runs: with run 4 waiting on a read, a
    // new load becomes 5, and run 4 finds itself outdated when it resumes.
    return ++m_loadGeneration;
}

void CollectionDashboardViewModel::cancelPendingReload()
{
    if (m_pendingReload) {
        m_pendingReload->cancel();
        m_pendingReload.reset();
    }
}

QCoro::Task<void> CollectionDashboardViewModel::loadCollectionSections(std::int64_t generation)
{
    const QPointer<CollectionDashboardViewModel> self(this);
    // All three start before the first is awaited; the database serialises their queries.
    auto snapshotRead =
        readOnWorker(m_repository, [](CollectionDashboardRepository& reads) { return reads.snapshot(); });
    auto recentRead = readOnWorker(
        m_repository, [](CollectionDashboardRepository& reads) { return reads.recentlyAdded(recentLimit); });
    auto issuesRead =
        readOnWorker(m_repository, [](CollectionDashboardRepository& reads) { return reads.unresolvedIssueCount(); });
    // Nothing is published until all three reads are back, so these sections are replaced in one
    // pass without a wait between them.
    std::optional<CollectionSnapshot> snapshot = co_await snapshotRead;
    std::optional<std::vector<CollectionItemRecord>> recent = co_await recentRead;
    const std::optional<std::int64_t> issues = co_await issuesRead;
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    // A failed snapshot read keeps the one already shown, whereas failed reads of the recent items
    // or the issues fall back to an empty list and 0.
    if (snapshot) {
        setSnapshot(std::move(*snapshot));
    }
    setRecent(recent ? std::move(*recent) : std::vector<CollectionItemRecord>{});
    setInventoryIssueCount(issues.value_or(0));
}

QCoro::Task<void> CollectionDashboardViewModel::loadCatalogCardCount(std::int64_t generation)
{
    const QPointer<CollectionDashboardViewModel> self(this);
    auto informationRead =
        readOnWorker(m_repository, [](CollectionDashboardRepository& reads) { return reads.databaseInformation(); });
    const std::optional<DatabaseInformation> information = co_await informationRead;
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    // No information counts as no catalog.
    setCatalogCardCount(information ? information->catalogCardCount : 0);
    // Reached only by a run that is still current. An overtaken one returned above and left the
    // debt to its successor.
    m_catalogCardCountOwed = false;
}

QCoro::Task<void> CollectionDashboardViewModel::loadTrackedGoals(std::int64_t generation)
{
    const QPointer<CollectionDashboardViewModel> self(this);
    // A local share of the repository, so the reads in the loop do not depend on a member across
    // the waits.
    const auto repository = m_repository;
    auto goalsRead = readOnWorker(repository, [](CollectionDashboardRepository& reads) { return reads.setGoals(); });
    std::optional<std::vector<SetGoal>> goalsResult = co_await goalsRead;
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    std::vector<SetGoal> goals = goalsResult ? std::move(*goalsResult) : std::vector<SetGoal>{};
    // Passed as a copy, because the loop below still needs the list. All goals are published here,
    // but rows are built only for the first `trackedRowLimit` of them.
    setTrackedGoals(goals);

    std::vector<TrackedSetProgress> rows;
    const auto count = std::min(goals.size(), trackedRowLimit);
    for (std::size_t index = 0; index < count; ++index) {
        const SetGoal goal = goals[index];
        auto setRead =
            readOnWorker(repository, [id = goal.setID](CollectionDashboardRepository& reads) { return reads.set(id); });
        const std::optional<std::optional<ExpansionSet>> set = co_await setRead;
        // Only the object's existence is tested here; the generation is tested after the second
        // read, before the row is added.
        if (!self) {
            co_return;
        }
        auto completionRead = readOnWorker(
            repository, [id = goal.setID](CollectionDashboardRepository& reads) { return reads.setCompletion(id); });
        const std::optional<std::optional<SetCompletionSummary>> completion = co_await completionRead;
        if (!self || !isCurrent(generation)) {
            co_return;
        }
        // `value_or` flattens the nested optional, so a failed read and a read that returned
        // nothing both reach the builder as none, and the goal still gets a row.
        rows.push_back(
            TrackedSetProgressBuilder::make(goal, set.value_or(std::nullopt), completion.value_or(std::nullopt)));
    }
    // Rows are published together after the loop, never as a partial list. Until then the new
    // goals can stand beside the rows of an earlier run.
    setTrackedProgress(std::move(rows));
}

QCoro::Task<void> CollectionDashboardViewModel::loadActivityTotals(std::int64_t generation)
{
    const QPointer<CollectionDashboardViewModel> self(this);
    auto totalsRead =
        readOnWorker(m_repository, [](CollectionDashboardRepository& reads) { return reads.homeActivityTotals(); });
    const std::optional<HomeActivityTotals> totals = co_await totalsRead;
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    // A failed read shows default totals instead of keeping the earlier ones.
    setActivityTotals(totals.value_or(HomeActivityTotals{}));
}

QCoro::Task<void> CollectionDashboardViewModel::loadPricingLedger(std::int64_t generation)
{
    const QPointer<CollectionDashboardViewModel> self(this);
    auto summaryRead = readOnWorker(
        m_repository, [](CollectionDashboardRepository& reads) { return reads.collectionPricingSummary(); });
    std::optional<CollectionPricingSummary> summary = co_await summaryRead;
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    // Set whether or not the read succeeded, as it says that an answer is in. It comes before the
    // summary, so a handler of `pricingLoadedChanged` that runs at once still sees the previous
    // summary.
    setPricingLoaded(true);
    setPricingSummary(summary ? std::move(*summary) : CollectionPricingSummary{std::nullopt, "USD"});
}

// Stores first and emits afterwards, so a directly connected handler reads the new value; an equal
// value causes no signal and no redraw. The setters below follow the same pattern.
void CollectionDashboardViewModel::setSnapshot(CollectionSnapshot value)
{
    if (value != m_snapshot) {
        m_snapshot = std::move(value);
        Q_EMIT snapshotChanged();
    }
}

void CollectionDashboardViewModel::setPricingSummary(CollectionPricingSummary value)
{
    if (value != m_pricingSummary) {
        m_pricingSummary = std::move(value);
        Q_EMIT pricingSummaryChanged();
    }
}

// Later loads pass true again, which changes nothing, so only the first one emits.
void CollectionDashboardViewModel::setPricingLoaded(bool value)
{
    if (value != m_pricingLoaded) {
        m_pricingLoaded = value;
        Q_EMIT pricingLoadedChanged();
    }
}

void CollectionDashboardViewModel::setActivityTotals(HomeActivityTotals value)
{
    if (value != m_activityTotals) {
        m_activityTotals = value;
        Q_EMIT activityTotalsChanged();
    }
}

void CollectionDashboardViewModel::setRecent(std::vector<CollectionItemRecord> value)
{
    if (value != m_recent) {
        m_recent = std::move(value);
        Q_EMIT recentChanged();
    }
}

void CollectionDashboardViewModel::setInventoryIssueCount(std::int64_t value)
{
    if (value != m_inventoryIssueCount) {
        m_inventoryIssueCount = value;
        Q_EMIT inventoryIssueCountChanged();
    }
}

void CollectionDashboardViewModel::setCatalogCardCount(std::int64_t value)
{
    if (value != m_catalogCardCount) {
        m_catalogCardCount = value;
        Q_EMIT catalogCardCountChanged();
    }
}

void CollectionDashboardViewModel::setTrackedGoals(std::vector<SetGoal> value)
{
    if (value != m_trackedGoals) {
        m_trackedGoals = std::move(value);
        Q_EMIT trackedGoalsChanged();
    }
}

// `homeTrackedRows` is cut from this list, so its result changes along with this signal.
void CollectionDashboardViewModel::setTrackedProgress(std::vector<TrackedSetProgress> value)
{
    if (value != m_trackedProgress) {
        m_trackedProgress = std::move(value);
        Q_EMIT trackedProgressChanged();
    }
}

} // namespace tessavane

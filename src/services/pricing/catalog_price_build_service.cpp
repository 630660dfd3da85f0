/*
 * Runs a background loop that refreshes card prices one card at a time and stores the outcome of
 * each variant. The public operations change a stored build record under m_mutex; the worker reads
 * that record again on each pass and ends once it is no longer running. A pass either sleeps until
 * the next card is allowed or takes a work item, refreshes it without the lock, and then records
 * attempts, completion and progress. Call reconcileLaunchState before the first start, because a
 * stored running status has no worker behind it after a launch.
 */
#include "services/pricing/catalog_price_build_service.h"

#include "data/repositories/pricing_repository.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/pricing/pricing_request_coordinator.h"

#include <atomic>
#include <thread>
#include <utility>

namespace tessavane {
namespace {

// The span over which refreshSnapshot counts finished cards for the hourly limit.
constexpr std::chrono::seconds catalogPriceBuildWindow(3600);
// The pause before a failed iteration is tried again.
constexpr std::chrono::milliseconds catalogPriceBuildIterationRetry(50);

// Tells failures worth another try from final ones. An unknown failure counts as temporary, so a
// result without a category is retried until the policy's attempt limit is reached.
bool catalogPriceBuildIsTemporary(PricingFailureCategory category)
{
    switch (category) {
    case PricingFailureCategory::timeout:
    case PricingFailureCategory::connection:
    case PricingFailureCategory::rateLimited:
    case PricingFailureCategory::server:
    case PricingFailureCategory::unknown:
        return true;
    case PricingFailureCategory::unavailable:
    case PricingFailureCategory::unsupported:
    case PricingFailureCategory::cancelled:
        break;
    }
    return false;
}

// Builds the final "no price offered" entry. The attempt count is 1 whatever came before, since
// nothing is retried and earlier failures no longer matter.
PricingVariantAttempt catalogPriceBuildUnavailableAttempt(const CardID& cardID,
                                                          const std::optional<CardVariantID>& variantID, Timestamp now)
{
    PricingVariantAttempt attempt;
    attempt.cardID = cardID;
    attempt.variantID = variantID;
    attempt.classification = PricingVariantClassification::unavailable;
    attempt.attemptCount = 1;
    attempt.lastAttemptedAt = now;
    attempt.failureCategory = PricingFailureCategory::unavailable;
    attempt.retryEligible = false;
    return attempt;
}

// The variant handed to the refresh as the preferred one; a card without variants is refreshed
// with none.
std::optional<CardVariantID> catalogPriceBuildFirstVariant(const CatalogPriceBuildWorkItem& item)
{
    if (item.variantIDs.empty()) {
        return std::nullopt;
    }
    return item.variantIDs.front();
}

// Leaves totalEligible and remainingCount alone, because the callers derive those differently.
void catalogPriceBuildCopyCoverage(CatalogPriceBuildRecord& record, const CatalogPricingCoverage& coverage)
{
    record.pricedCount = coverage.pricedCount;
    record.missingCount = coverage.missingCount;
    record.unavailableCount = coverage.unavailableCount;
    record.failedCount = coverage.failedCount;
}

} // namespace

// One run of the loop with its own cancellation state, so cancelling an old worker does not touch
// its successor. The thread is the last member and is therefore destroyed first: its destructor
// joins while the token and the flag it uses still exist.
struct CatalogPriceBuildService::Worker {
    CancellationToken cancellation;
    std::atomic_bool finished{false};
    std::jthread thread;

    // Signals only and does not wait. The token reaches a refresh in progress, the stop request a
    // sleep.
    void cancel()
    {
        cancellation.cancel();
        thread.request_stop();
    }
};

CatalogPriceBuildService::CardRefresh
CatalogPriceBuildService::refreshThrough(std::shared_ptr<PricingRequestCoordinator> coordinator)
{
    // The lambda shares ownership of the coordinator, which therefore lives as long as the
    // function kept in m_refresh.
    return [coordinator = std::move(coordinator)](const CardID& cardID,
                                                  const std::optional<CardVariantID>& preferredVariantID,
                                                  const CancellationToken& cancellation) {
        return coordinator->refreshCard(cardID, preferredVariantID, PricingNetworkSource::catalogBuild, {},
                                        cancellation);
    };
}

CatalogPriceBuildService::CatalogPriceBuildService(CardRefresh refresh, std::shared_ptr<PricingRepository> repository,
                                                   CatalogPriceBuildPolicy policy,
                                                   std::shared_ptr<CatalogPriceBuildClock> clock,
                                                   NotificationCenter& notifications, bool workersAllowed)
    : m_refresh(std::move(refresh))
    , m_repository(std::move(repository))
    , m_policy(policy)
    , m_clock(std::move(clock))
    , m_notifications(notifications)
    , m_workersAllowed(workersAllowed)
{
}

// Cancels under the lock but waits without it, because a worker in the middle of a step needs
// m_mutex before it can end.
CatalogPriceBuildService::~CatalogPriceBuildService()
{
    {
        const std::lock_guard lock(m_mutex);
        cancelWorker();
    }
    waitForWorkers();
}

void CatalogPriceBuildService::reconcileLaunchState()
{
    const std::lock_guard lock(m_mutex);
    refreshSnapshot();
    if (m_snapshot.record.status != CatalogPriceBuildStatus::running) {
        return;
    }
    auto record = m_snapshot.record;
    record.status = CatalogPriceBuildStatus::paused;
    record.updatedAt = m_clock->now();
    persistRecord(record);
    refreshSnapshot();
}

// Continues a paused build with its counts and start time; from another status it begins again at
// zero. The first check uses the snapshot in memory, so a call during a run costs no store read.
void CatalogPriceBuildService::start()
{
    const std::lock_guard lock(m_mutex);
    if (m_snapshot.record.status == CatalogPriceBuildStatus::running) {
        return;
    }
    refreshSnapshot();
    auto record = m_snapshot.record;
    const auto coverage = m_snapshot.coverage;
    const auto previous = record.status;
    const auto now = m_clock->now();
    if (coverage.missingCount > 0) {
        record.status = CatalogPriceBuildStatus::running;
        if (previous == CatalogPriceBuildStatus::paused) {
            record.startedAt = record.startedAt.value_or(now);
        } else {
            record.completedCount = 0;
            record.startedAt = now;
        }
        record.completedAt.reset();
        // A build paused after 40 cards with 60 still missing gets a total of 100 and 60
        // remaining; a new build over the same 60 gets a total of 60.
        record.totalEligible = coverage.missingCount + record.completedCount;
        record.remainingCount = coverage.missingCount;
        catalogPriceBuildCopyCoverage(record, coverage);
        record.updatedAt = now;
        // The first card of this run has no earlier start to be spaced from. Completions within
        // the last hour still reach the wait calculation through the snapshot.
        m_lastBackgroundStart.reset();
        persistRecord(record);
        refreshSnapshot();
        // Must follow persistRecord: the worker reads the stored status on its first pass and ends
        // at once unless it says running.
        launchWorker();
        return;
    }
    // Nothing is missing, so the build completes without a worker, and the total becomes the whole
    // eligible count instead of the missing part.
    record.status = CatalogPriceBuildStatus::completed;
    record.totalEligible = coverage.eligibleCount;
    catalogPriceBuildCopyCoverage(record, coverage);
    record.missingCount = 0;
    record.remainingCount = 0;
    record.completedAt = now;
    record.updatedAt = now;
    persistRecord(record);
    refreshSnapshot();
}

// Enough for both cases, since start tells a paused build from others by the record. Resuming a
// stopped build therefore begins a new one.
void CatalogPriceBuildService::resume()
{
    start();
}

// Does not wait for the worker. A refresh that still returns a result afterwards is recorded, and
// persistProgress reads the record again, so the build stays paused unless that card was the last
// one missing.
void CatalogPriceBuildService::pause()
{
    const std::lock_guard lock(m_mutex);
    cancelWorker();
    if (m_snapshot.record.status == CatalogPriceBuildStatus::running) {
        auto record = m_snapshot.record;
        record.status = CatalogPriceBuildStatus::paused;
        record.updatedAt = m_clock->now();
        persistRecord(record);
    }
    refreshSnapshot();
}

// Sets stopped from whatever status the record had. The completed count stays visible until the
// next start, which resets it because the status is not paused.
void CatalogPriceBuildService::stop()
{
    const std::lock_guard lock(m_mutex);
    cancelWorker();
    auto record = m_snapshot.record;
    record.status = CatalogPriceBuildStatus::stopped;
    record.updatedAt = m_clock->now();
    record.nextAllowedAt.reset();
    persistRecord(record);
    refreshSnapshot();
}

CatalogPriceBuildSnapshot CatalogPriceBuildService::currentSnapshot() const
{
    const std::lock_guard lock(m_publishedMutex);
    return m_published;
}

CatalogPriceBuildSnapshot CatalogPriceBuildService::refreshedSnapshot()
{
    const std::lock_guard lock(m_mutex);
    refreshSnapshot();
    return m_snapshot;
}

void CatalogPriceBuildService::applicationDidEnterBackground()
{
    // Looks at the published copy, so a build that is not running costs no wait for m_mutex; pause
    // checks the status again under the lock.
    if (currentSnapshot().record.status == CatalogPriceBuildStatus::running) {
        pause();
    }
}

bool CatalogPriceBuildService::hasWorker() const
{
    const std::lock_guard lock(m_mutex);
    return m_worker != nullptr;
}

// Cancels nothing itself: a worker still running is waited for until its loop ends by itself,
// which is why the destructor cancels first.
void CatalogPriceBuildService::waitForWorkers()
{
    std::vector<std::unique_ptr<Worker>> workers;
    {
        const std::lock_guard lock(m_mutex);
        // Taking the workers out under the lock gives this call sole ownership, so no other thread
        // can join or reap them meanwhile.
        workers = std::move(m_retired);
        m_retired.clear();
        if (m_worker) {
            workers.push_back(std::move(m_worker));
        }
    }
    // Joined outside the lock: the workers take it for every step.
    for (auto& worker : workers) {
        if (worker->thread.joinable() && worker->thread.get_id() != std::this_thread::get_id()) {
            worker->thread.join();
        }
    }
}

// Expects m_mutex to be held. The previous worker is cancelled first, so at most one is current,
// though the old one may still be finishing its card.
void CatalogPriceBuildService::launchWorker()
{
    cancelWorker();
    reapFinishedWorkers();
    if (!m_workersAllowed) {
        return;
    }
    auto worker = std::make_unique<Worker>();
    // Moving the unique_ptr to m_worker and later to m_retired does not move the Worker itself, so
    // this address stays valid.
    auto* raw = worker.get();
    // The service joins every worker before it goes away, so the worker may hold it by address.
    worker->thread = std::jthread([this, raw](const std::stop_token& stop) {
        runLoop(stop, raw->cancellation);
        // Set after the loop has used the lock for the last time, so reapFinishedWorkers can join
        // under m_mutex without a deadlock.
        raw->finished = true;
    });
    // The thread may already be running here, but its first pass blocks on m_mutex until start has
    // released it, so it cannot see a half-finished launch.
    m_worker = std::move(worker);
}

void CatalogPriceBuildService::runLoop(const std::stop_token& stop, const CancellationToken& cancellation)
{
    // A pause or stop cancels both: the refresh sees the token, the waits the stop request.
    const std::stop_callback cancelRefresh(stop, [cancellation] { cancellation.cancel(); });
    while (!stop.stop_requested() && runIteration(stop, cancellation)) {
    }
}

// Does one thing per pass, a wait or a card. After a full wait it returns true without taking a
// card, so the next pass checks the status and the limits afresh. The lock is held only around the
// store work.
bool CatalogPriceBuildService::runIteration(const std::stop_token& stop, const CancellationToken& cancellation)
{
    std::optional<std::chrono::milliseconds> wait;
    {
        const std::lock_guard lock(m_mutex);
        refreshSnapshot();
        if (m_snapshot.record.status != CatalogPriceBuildStatus::running) {
            return false;
        }
        wait = catalogPriceBuildWait(m_policy, {m_clock->now(), m_lastBackgroundStart, m_snapshot});
        if (wait) {
            auto record = m_snapshot.record;
            const auto nextAllowedAt = m_clock->now() + *wait;
            record.nextAllowedAt = nextAllowedAt;
            persistRecord(record);
            // persistRecord leaves m_snapshot unchanged when it succeeds, so the new time is
            // entered here in both places that hold it before publishing.
            m_snapshot.record.nextAllowedAt = nextAllowedAt;
            m_snapshot.nextAllowedAt = nextAllowedAt;
            publishSnapshot();
        }
    }
    if (wait) {
        return m_clock->sleep(*wait, stop) && !stop.stop_requested();
    }

    try {
        const auto item = nextWorkItem();
        if (!item) {
            const std::lock_guard lock(m_mutex);
            markCompleted();
            return false;
        }
        {
            const std::lock_guard lock(m_mutex);
            // Noted before the refresh, so spacing runs from start to start and does not grow with
            // the length of a refresh.
            m_lastBackgroundStart = m_clock->now();
        }
        const auto firstVariant = catalogPriceBuildFirstVariant(*item);
        // Runs without the lock, so pause and stop can get in and cancel it while it is under way.
        const auto result = m_refresh(item->cardID, firstVariant, cancellation);
        // The order matters: the attempts and the completion are stored before persistProgress
        // reads coverage and the window again, so its counts include this card.
        const std::lock_guard lock(m_mutex);
        apply(result, *item);
        m_repository->recordCatalogPriceBuildCompletion(m_clock->now());
        persistProgress(item->cardID, firstVariant);
    } catch (const CancellationError&) {
        return false;
    } catch (...) {
        // A cancellation can also arrive as another exception type; it ends the worker like
        // CancellationError instead of being tried again.
        if (classifyPricingFailure(std::current_exception()) == PricingFailureCategory::cancelled) {
            return false;
        }
        // Not logged and not recorded; the spacing already counts the failed item's start.
        return m_clock->sleep(catalogPriceBuildIterationRetry, stop);
    }
    return !stop.stop_requested();
}

std::optional<CatalogPriceBuildWorkItem> CatalogPriceBuildService::nextWorkItem()
{
    const std::lock_guard lock(m_mutex);
    return m_repository->nextCatalogPriceBuildWorkItem(m_clock->now());
}

// One refresh answers for the whole card, so each of its variants gets an outcome from the same
// result, with the same time. A card without variants gets a single entry with no variant ID.
void CatalogPriceBuildService::apply(const PricingCardFetchResult& result, const CatalogPriceBuildWorkItem& item)
{
    const auto now = m_clock->now();
    if (item.variantIDs.empty()) {
        applyVariant(result, item.cardID, std::nullopt, now);
        return;
    }
    for (const auto& variantID : item.variantIDs) {
        applyVariant(result, item.cardID, variantID, now);
    }
}

// Sorts one variant into priced, unavailable or failed. A found price deletes the attempt entry,
// which also clears earlier failures; the other two outcomes write one.
void CatalogPriceBuildService::applyVariant(const PricingCardFetchResult& result, const CardID& cardID,
                                            const std::optional<CardVariantID>& variantID, Timestamp now)
{
    if (variantID) {
        if (result.pricedVariantIDs.contains(*variantID)) {
            m_repository->deletePricingVariantAttempt(cardID, variantID);
            return;
        }
        if (result.unavailableVariantIDs.contains(*variantID)) {
            m_repository->upsertPricingVariantAttempt(catalogPriceBuildUnavailableAttempt(cardID, variantID, now));
            return;
        }
    } else {
        // Without a variant ID to look up, any price stored or reported for the card counts as
        // success.
        if (result.insertedCount > 0 || !result.pricedVariantIDs.empty()) {
            m_repository->deletePricingVariantAttempt(cardID, std::nullopt);
            return;
        }
        if (result.unavailableVariantIDs.contains(CardVariantID(""))) {
            m_repository->upsertPricingVariantAttempt(catalogPriceBuildUnavailableAttempt(cardID, std::nullopt, now));
            return;
        }
    }

    // Neither priced nor reported unavailable, so this counts as one more failed attempt. With a
    // limit of 3, the first and second temporary failures get a retry time and the third is final;
    // a failure that is not temporary is final at once.
    const auto previous = m_repository->pricingVariantAttempt(cardID, variantID);
    PricingVariantAttempt attempt;
    attempt.cardID = cardID;
    attempt.variantID = variantID;
    attempt.attemptCount = (previous ? previous->attemptCount : 0) + 1;
    attempt.lastAttemptedAt = now;
    attempt.failureCategory = result.failure.value_or(PricingFailureCategory::unknown);
    attempt.lastError = result.errorDescription;
    if (!catalogPriceBuildIsTemporary(*attempt.failureCategory)) {
        attempt.classification = PricingVariantClassification::unavailable;
        attempt.retryEligible = false;
    } else if (attempt.attemptCount < m_policy.maxTemporaryAttempts) {
        attempt.classification = PricingVariantClassification::failed;
        attempt.retryEligible = true;
        attempt.nextEligibleAt =
            now + CatalogPriceBuildPolicy::retryDelay(attempt.attemptCount, *attempt.failureCategory);
    } else {
        attempt.classification = PricingVariantClassification::failed;
        attempt.retryEligible = false;
    }
    m_repository->upsertPricingVariantAttempt(attempt);
}

// Expects m_mutex to be held. It starts from a fresh read because the status may have changed
// during the refresh; saving the older record would turn a paused or stopped build back to
// running.
void CatalogPriceBuildService::persistProgress(const CardID& lastCard, const std::optional<CardVariantID>& lastVariant)
{
    refreshSnapshot();
    auto record = m_snapshot.record;
    const auto coverage = m_snapshot.coverage;
    const auto now = m_clock->now();
    record.completedCount += 1;
    // Taken from coverage read again, not counted down by one, so it also follows changes made
    // outside this build.
    record.remainingCount = coverage.missingCount;
    catalogPriceBuildCopyCoverage(record, coverage);
    record.lastProcessedCardID = lastCard;
    record.lastProcessedVariantID = lastVariant;
    // Without a date in the coverage, the one already recorded is kept.
    if (coverage.lastPriceUpdateAt) {
        record.lastPriceUpdateAt = coverage.lastPriceUpdateAt;
    }
    record.updatedAt = now;
    // A first estimate, counted from the end of this card; the next pass replaces it if it has to
    // wait.
    record.nextAllowedAt = now + m_policy.minimumBackgroundSpacing;
    if (coverage.missingCount == 0) {
        record.status = CatalogPriceBuildStatus::completed;
        record.completedAt = now;
        record.nextAllowedAt.reset();
    }
    persistRecord(record);
    refreshSnapshot();
    // The worker is set aside, not destroyed: when this runs on its own thread, destroying the
    // jthread would make the thread join itself.
    if (m_snapshot.record.status != CatalogPriceBuildStatus::running && m_worker) {
        // This worker ends at its next status check.
        m_retired.push_back(std::move(m_worker));
    }
}

// Ends the build when the store has no further work item. Nothing remains to be done, so
// remainingCount is zero, while the other counts are copied from the coverage last read.
void CatalogPriceBuildService::markCompleted()
{
    auto record = m_snapshot.record;
    const auto now = m_clock->now();
    record.status = CatalogPriceBuildStatus::completed;
    record.remainingCount = 0;
    catalogPriceBuildCopyCoverage(record, m_snapshot.coverage);
    record.completedAt = now;
    record.updatedAt = now;
    record.nextAllowedAt.reset();
    persistRecord(record);
    if (m_worker) {
        m_retired.push_back(std::move(m_worker));
    }
    refreshSnapshot();
    // Posted after the new state is published, with the caller still holding m_mutex.
    m_notifications.post(NotificationName::catalogContentDidChange);
}

// Rebuilds the snapshot from three separate store reads. One that throws leaves its part at an
// idle, empty or zero value, so callers get a snapshot instead of an exception. Expects m_mutex to
// be held.
void CatalogPriceBuildService::refreshSnapshot()
{
    CatalogPriceBuildSnapshot snapshot;
    try {
        snapshot.record = m_repository->catalogPriceBuildRecord();
    } catch (...) {
        snapshot.record = CatalogPriceBuildRecord::idle();
    }
    try {
        snapshot.coverage = m_repository->catalogPricingCoverage();
    } catch (...) {
        snapshot.coverage = CatalogPricingCoverage::empty();
    }
    try {
        const auto completions = m_repository->catalogPriceBuildCompletions(m_clock->now() - catalogPriceBuildWindow);
        snapshot.backgroundCompletionsInWindow = static_cast<std::int64_t>(completions.size());
        if (!completions.empty()) {
            // Relies on the repository listing completions oldest first.
            snapshot.oldestBackgroundCompletionInWindow = completions.front();
        }
    } catch (...) {
        snapshot.backgroundCompletionsInWindow = 0;
    }
    snapshot.nextAllowedAt = snapshot.record.nextAllowedAt;
    m_snapshot = std::move(snapshot);
    publishSnapshot();
}

// Takes m_publishedMutex inside m_mutex. Keep that order: currentSnapshot takes only the inner
// lock, so the two cannot block each other.
void CatalogPriceBuildService::publishSnapshot()
{
    const std::lock_guard lock(m_publishedMutex);
    m_published = m_snapshot;
}

// Saves the record without updating m_snapshot; callers read it again or set the fields
// themselves. A failed save is logged, not thrown: the worker is cancelled, and a running record
// is shown as paused until the next refreshSnapshot reads the store.
void CatalogPriceBuildService::persistRecord(CatalogPriceBuildRecord record)
{
    try {
        m_repository->saveCatalogPriceBuildRecord(record);
        return;
    } catch (const std::exception& error) {
        m_log.error(std::string("catalog price build persist failed: ") + error.what());
    } catch (...) {
        m_log.error("catalog price build persist failed: unknown error");
    }
    cancelWorker();
    if (record.status == CatalogPriceBuildStatus::running) {
        record.status = CatalogPriceBuildStatus::paused;
        record.updatedAt = m_clock->now();
    }
    m_snapshot.record = std::move(record);
    publishSnapshot();
}

void CatalogPriceBuildService::cancelWorker()
{
    if (!m_worker) {
        return;
    }
    m_worker->cancel();
    // Kept for a later join, since joining here under m_mutex could block forever on a worker that
    // needs the lock. The move leaves m_worker null, so a second call does nothing.
    m_retired.push_back(std::move(m_worker));
}

// Joins only workers whose loop has ended, so the wait is short even under the lock; the others
// stay in m_retired for a later launch or waitForWorkers.
void CatalogPriceBuildService::reapFinishedWorkers()
{
    std::erase_if(m_retired, [](const std::unique_ptr<Worker>& worker) {
        if (!worker->finished || worker->thread.get_id() == std::this_thread::get_id()) {
            return false;
        }
        worker->thread.join();
        return true;
    });
}

} // namespace tessavane

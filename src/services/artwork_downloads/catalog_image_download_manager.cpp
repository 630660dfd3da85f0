/*
 * Runs one artwork download job at a time, saves it to the database and publishes snapshots of it
 * to observers. `start` creates the job and a thread that resolves the sets, builds the queue,
 * downloads it and settles the final state. Pause, resume and cancel set flags under m_mutex and
 * wake waiters through m_wake; the run looks at the flags between its steps. Where locks are
 * nested the order is m_startMutex, m_updateMutex, m_mutex, and m_updateMutex is held across a
 * save so that saves and publications follow the order of the changes. A stored job still marked
 * active is turned into an interrupted one, which `resume` can start again.
 */
#include "services/artwork_downloads/catalog_image_download_manager.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_analytics_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"

#include <utility>

namespace tessavane {

using State = CatalogImageDownloadState;

// The clock is read through m_services because the parameter has already been moved from, so
// m_services has to be declared before m_lastUIPublishAt.
CatalogImageDownloadManager::CatalogImageDownloadManager(Collaborators collaborators)
    : m_services(std::move(collaborators))
    , m_lastUIPublishAt(m_services.clock->now())
{
}

// Clears the pause as well as setting the cancel flag, so that a waiting run wakes up, then joins
// it before the members it uses are destroyed. A paused run therefore does not block destruction.
CatalogImageDownloadManager::~CatalogImageDownloadManager()
{
    std::stop_source stop;
    {
        std::lock_guard lock(m_mutex);
        m_isCancelled = true;
        m_isPaused = false;
        // Copied under the lock but triggered outside it, since request_stop runs the registered
        // stop callbacks on this thread.
        stop = m_runStop;
    }
    stop.request_stop();
    m_wake.notify_all();
    if (m_run.joinable()) {
        m_run.join();
    }
}

Timestamp CatalogImageDownloadManager::now() const
{
    return Timestamp(m_services.clock->date());
}

std::shared_ptr<CatalogImageDownloadManager::JobStream> CatalogImageDownloadManager::jobStream()
{
    std::lock_guard lock(m_mutex);
    // Subscribing under the lock that publishLocked needs means no publication can fall between
    // reading m_job and joining the stream.
    return m_streams.subscribe(m_job);
}

std::optional<CatalogImageDownloadJob> CatalogImageDownloadManager::currentJob() const
{
    std::lock_guard lock(m_mutex);
    return m_job;
}

std::vector<CatalogImageDownloadHistoryEntry> CatalogImageDownloadManager::recentHistory() const
{
    std::lock_guard lock(m_mutex);
    return m_history;
}

void CatalogImageDownloadManager::applyMemoryPolicy(const MemoryConcurrencyPolicy& policy)
{
    std::lock_guard lock(m_mutex);
    m_policy = policy;
}

// Takes no lock, and has to stay that way: runSteps calls it while holding m_mutex. The scope
// starts with an empty set list, which runSteps fills in once the sets are resolved.
CatalogImageDownloadJob CatalogImageDownloadManager::newJob(const ArtworkPrefetchScope& scope,
                                                            bool retryFailedOnly) const
{
    CatalogImageDownloadJob job;
    job.id = UUID::random().uuidString();
    job.state = State::preparing;
    job.scope = CatalogImageDownloadScope::from(scope, {});
    job.updatedAt = now();
    job.startedAt = job.updatedAt;
    job.retryFailedOnly = retryFailedOnly;
    return job;
}

void CatalogImageDownloadManager::saveJob(const CatalogImageDownloadJob& job)
{
    try {
        ArtworkStore(*m_services.database).saveCatalogImageDownloadJob(job);
    } catch (...) {
        // The store keeps the last job it saved; the job in memory goes on.
    }
}

// The caller holds m_mutex. An unforced snapshot that comes within publishSpacing of the last one
// is dropped, not queued, so changes that observers must see, such as a new state, are published
// with force. A forced one restarts the spacing too.
void CatalogImageDownloadManager::publishLocked(const CatalogImageDownloadJob& job, bool force)
{
    const auto instant = m_services.clock->now();
    if (!force && instant - m_lastUIPublishAt < publishSpacing) {
        return;
    }
    m_lastUIPublishAt = instant;
    m_streams.publish(job);
}

// Applies a change to the job, then saves and publishes a copy of the result. m_updateMutex is
// held to the end so that two updates cannot reach the store in reverse order, while m_mutex is
// released during the save so that readers do not wait for the database. `change` runs under both
// locks and must not call a method that takes either. Without a job it is not called at all.
void CatalogImageDownloadManager::updateJob(const std::function<void(CatalogImageDownloadJob&)>& change, Save save,
                                            Publish publish)
{
    std::lock_guard updating(m_updateMutex);
    std::optional<CatalogImageDownloadJob> changed;
    bool saves = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_job) {
            return;
        }
        change(*m_job);
        const auto instant = m_services.clock->now();
        // A throttled save goes through if nothing was persisted before or persistSpacing has
        // passed. A save with `yes` moves the same time mark and so postpones the next throttled
        // one.
        saves = save == Save::yes ||
                (save == Save::throttled && (!m_lastPersistAt || instant - *m_lastPersistAt >= persistSpacing));
        if (saves) {
            m_lastPersistAt = instant;
        }
        changed = *m_job;
    }
    if (saves) {
        saveJob(*changed);
    }
    if (publish != Publish::no) {
        std::lock_guard lock(m_mutex);
        publishLocked(*changed, publish == Publish::forced);
    }
}

bool CatalogImageDownloadManager::isStopped(const std::stop_token& stop) const
{
    std::lock_guard lock(m_mutex);
    return m_isCancelled || stop.stop_requested();
}

// Blocks while the job is paused and returns true only if the run may go on. A stop request ends
// the wait even if the pause is still set.
bool CatalogImageDownloadManager::waitWhilePaused(const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, stop, [this] { return !m_isPaused || m_isCancelled; });
    return !m_isCancelled && !stop.stop_requested();
}

// ---- Launch recovery ----

void CatalogImageDownloadManager::recoverInterruptedJobIfNeeded()
{
    // Notes what is not yet in memory, so that the store can be read without the lock. An active
    // job is taken as left over without a look at m_runActive, so this has to run before a job is
    // started.
    bool loadJob = false;
    bool loadHistory = false;
    {
        std::lock_guard lock(m_mutex);
        loadJob = !m_job;
        loadHistory = m_history.empty();
    }
    ArtworkStore store(*m_services.database);
    std::optional<CatalogImageDownloadJob> stored;
    std::vector<CatalogImageDownloadHistoryEntry> history;
    try {
        stored = loadJob ? store.loadCatalogImageDownloadJob() : std::nullopt;
    } catch (...) {
        // Unreadable: no job.
    }
    // Tried separately from the job, so that an unreadable job does not cost the history.
    try {
        history =
            loadHistory ? store.loadCatalogImageDownloadHistory() : std::vector<CatalogImageDownloadHistoryEntry>{};
    } catch (...) {
        // Unreadable: no history.
    }
    {
        std::lock_guard lock(m_mutex);
        // Checked again because the lock was free during the read: a job set in the meantime is
        // kept over the stored one.
        if (loadJob && !m_job) {
            m_job = stored;
        }
        if (loadHistory && m_history.empty()) {
            m_history = std::move(history);
        }
        if (!m_job || !isActive(m_job->state)) {
            return;
        }
    }
    const auto instant = now();
    // Only the state, the times and the details of the card in progress change. The scope stays,
    // and `resume` needs it to start the job again.
    updateJob(
        [instant](CatalogImageDownloadJob& job) {
            job.state = State::interrupted;
            job.updatedAt = instant;
            job.completedAt = instant;
            job.activeCount = 0;
            job.currentCardID.reset();
            job.currentCardName.reset();
            job.currentCollectorNumber.reset();
            job.currentSetName.reset();
        },
        Save::yes, Publish::forced);
}

// ---- User operations ----

bool CatalogImageDownloadManager::start(const ArtworkPrefetchScope& scope, bool retryFailedOnly)
{
    // Held for the whole call, since two starts must not both join and replace m_run. m_mutex
    // cannot serve for this, because the ending run needs it to clear m_runActive.
    std::lock_guard starting(m_startMutex);
    {
        std::unique_lock lock(m_mutex);
        if (m_job && isActive(m_job->state)) {
            return false;
        }
        // A run that is still ending finishes before the new job replaces its own.
        m_wake.wait(lock, [this] { return !m_runActive; });
        // Looked at again: a job started while the run ended stays the only one.
        if (m_job && isActive(m_job->state)) {
            return false;
        }
    }
    // m_runActive turns false shortly before the thread function returns, so the old thread may
    // still be on its way out. m_mutex is not held here, as that thread may still need it.
    if (m_run.joinable()) {
        m_run.join();
    }
    auto job = newJob(scope, retryFailedOnly);
    {
        // The flags are reset in the same step that installs the job, so a cancel that comes later
        // hits the new job and an earlier one does not leak into it. m_runActive is set before the
        // thread exists, so waitUntilFinished blocks from here on.
        std::lock_guard updating(m_updateMutex);
        std::lock_guard lock(m_mutex);
        m_isPaused = false;
        m_isCancelled = false;
        m_job = job;
        m_lastPersistAt = m_services.clock->now();
        m_runActive = true;
    }
    saveJob(job);
    {
        std::lock_guard lock(m_mutex);
        publishLocked(job, true);
    }
    m_run = std::jthread(
        [this, scope, retryFailedOnly](const std::stop_token& stop) { run(stop, scope, retryFailedOnly); });
    std::lock_guard lock(m_mutex);
    // Until this is stored, `cancel` gets the stop source of the previous run; the new run then
    // learns of the cancellation through m_isCancelled.
    m_runStop = m_run.get_stop_source();
    return true;
}

// The flag is set even without a job or in another state; only a preparing or downloading job
// changes its state.
void CatalogImageDownloadManager::pause()
{
    bool changes = false;
    {
        std::lock_guard lock(m_mutex);
        m_isPaused = true;
        changes = m_job && (m_job->state == State::preparing || m_job->state == State::downloading);
    }
    if (changes) {
        const auto instant = now();
        updateJob(
            [instant](CatalogImageDownloadJob& job) {
                // Looked at again because m_mutex was free in between: a job that completed in
                // that gap would otherwise turn from completed into paused.
                if (job.state == State::preparing || job.state == State::downloading) {
                    job.state = State::paused;
                    job.updatedAt = instant;
                }
            },
            Save::yes, Publish::forced);
    }
}

// With a run still alive this only lifts the pause and corrects the state. Without one, for
// example after an interrupted job was recovered, it starts a new job for the same scope. A
// completed job is left alone.
void CatalogImageDownloadManager::resume()
{
    std::optional<CatalogImageDownloadJob> job;
    bool runActive = false;
    {
        std::lock_guard lock(m_mutex);
        m_isPaused = false;
        m_wake.notify_all();
        job = m_job;
        runActive = m_runActive;
    }
    if (!job) {
        return;
    }
    if (runActive) {
        if (job->state != State::paused && job->state != State::waitingForApp) {
            return;
        }
        const auto instant = now();
        updateJob(
            [instant](CatalogImageDownloadJob& current) {
                if (current.state == State::paused || current.state == State::waitingForApp) {
                    // The total is set once the queue is known. A job paused before that has 0 and
                    // goes back to preparing; one with 40 images goes back to downloading.
                    current.state = current.totalImagesRequired > 0 ? State::downloading : State::preparing;
                    current.updatedAt = instant;
                }
            },
            Save::yes, Publish::forced);
        return;
    }
    switch (job->state) {
    case State::paused:
    case State::waitingForApp:
    case State::interrupted:
    case State::completedWithErrors:
    case State::cancelled:
    case State::failed:
        // Passes false even if the earlier job was limited to failed cards, so the new one covers
        // the whole scope.
        start(prefetchScope(job->scope), false);
        return;
    default:
        return;
    }
}

// Settles the job itself and does not wait for the run, so observers see the cancellation at once.
// The run notices later and, in endCancelledRun, finds the state already set.
void CatalogImageDownloadManager::cancel()
{
    bool active = false;
    std::stop_source stop;
    {
        std::lock_guard lock(m_mutex);
        m_isCancelled = true;
        m_isPaused = false;
        active = m_job && isActive(m_job->state);
        stop = m_runStop;
    }
    stop.request_stop();
    m_wake.notify_all();
    if (!active) {
        return;
    }
    const auto instant = now();
    std::optional<CatalogImageDownloadJob> cancelled;
    {
        std::lock_guard updating(m_updateMutex);
        {
            std::lock_guard lock(m_mutex);
            // The run may have finished the job since the first look. Its final state then stands,
            // and no second history entry is written here.
            if (!m_job || !isActive(m_job->state)) {
                return;
            }
            m_job->state = State::cancelled;
            m_job->updatedAt = instant;
            m_job->completedAt = instant;
            m_job->activeCount = 0;
            m_job->currentCardID.reset();
            m_job->currentCardName.reset();
            m_job->currentCollectorNumber.reset();
            m_job->currentSetName.reset();
            m_lastPersistAt = m_services.clock->now();
            cancelled = m_job;
        }
        // m_mutex is free during the save and the history entry, while m_updateMutex keeps other
        // updates from slipping in between them and the publication.
        saveJob(*cancelled);
        recordHistory(*cancelled);
        std::lock_guard lock(m_mutex);
        publishLocked(*cancelled, true);
    }
}

void CatalogImageDownloadManager::noteAppDidEnterBackground()
{
    // Keeps a concurrent update from saving a newer job first and having it overwritten by this
    // older copy. The save ignores persistSpacing, so progress held back by the throttle gets
    // stored.
    std::lock_guard updating(m_updateMutex);
    std::optional<CatalogImageDownloadJob> job;
    {
        std::lock_guard lock(m_mutex);
        job = m_job;
        if (job) {
            m_lastPersistAt = m_services.clock->now();
        }
    }
    if (job) {
        saveJob(*job);
    }
}

void CatalogImageDownloadManager::noteAppDidBecomeActive() {}

// Returns at once if no run is active. A paused run counts as active, so the wait lasts until it
// is resumed or cancelled. Calling it on the run's own thread would never return.
void CatalogImageDownloadManager::waitUntilFinished()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_runActive; });
}

// ---- The run ----

void CatalogImageDownloadManager::run(const std::stop_token& stop, const ArtworkPrefetchScope& scope,
                                      bool retryFailedOnly)
{
    try {
        runSteps(stop, scope, retryFailedOnly);
    } catch (const CancellationError&) {
        finish(State::cancelled);
    } catch (const std::exception& error) {
        m_log.error("catalog_image_download_failed", error);
        const auto summary = localizedErrorDescription(error);
        {
            std::lock_guard lock(m_mutex);
            if (m_job) {
                // Set before `finish`, so the summary is already in the job when it becomes
                // failed.
                m_job->lastErrorSummary = summary;
            }
        }
        finish(State::failed);
    }
    // Last step on each of these paths: whoever waits for m_runActive finds the job already
    // settled.
    std::lock_guard lock(m_mutex);
    m_runActive = false;
    m_wake.notify_all();
}

// Covers both ways a run is stopped. After `cancel` the job is already cancelled, saved and in the
// history, so nothing is left to do. After a stop from the destructor the state is still active
// and is settled here.
void CatalogImageDownloadManager::endCancelledRun()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_job && m_job->state == State::cancelled) {
            return;
        }
    }
    finish(State::cancelled);
}

void CatalogImageDownloadManager::runSteps(const std::stop_token& stop, const ArtworkPrefetchScope& scope,
                                           bool retryFailedOnly)
{
    const auto setIDs = resolveSetIDs(scope);
    {
        std::lock_guard lock(m_mutex);
        if (!m_job) {
            m_job = newJob(scope, retryFailedOnly);
        }
    }
    // Read before updateJob, because the change runs under m_mutex and isStopped locks it too.
    const bool stopped = isStopped(stop);
    bool paused = false;
    {
        std::lock_guard lock(m_mutex);
        paused = m_isPaused;
    }
    updateJob(
        [&](CatalogImageDownloadJob& job) {
            job.scope = CatalogImageDownloadScope::from(scope, setIDs);
            // A stopped run must not put a job that `cancel` has already settled back into
            // preparing.
            if (!stopped && job.state != State::waitingForApp) {
                job.state = paused ? State::paused : State::preparing;
            }
        },
        Save::yes, Publish::forced);
    if (setIDs.empty()) {
        finish(State::completed);
        return;
    }
    const auto queue = prepareQueue(stop, setIDs, retryFailedOnly);
    if (isStopped(stop)) {
        endCancelledRun();
        return;
    }
    const auto count = static_cast<std::int64_t>(queue.size());
    if (queue.empty()) {
        std::optional<CatalogImageDownloadJob> completed;
        const auto instant = now();
        updateJob(
            [&](CatalogImageDownloadJob& job) {
                // An empty queue means nothing to download, so the job completes with a total of
                // 0.
                job.queued = job.totalImagesRequired = job.remaining = 0;
                job.state = State::completed;
                job.completedAt = instant;
                job.updatedAt = instant;
                completed = job;
            },
            Save::yes, Publish::no);
        if (completed) {
            recordHistory(*completed);
            std::lock_guard lock(m_mutex);
            publishLocked(*completed, true);
        }
        return;
    }
    {
        // Read again, since a pause may have come while the queue was being prepared.
        std::lock_guard lock(m_mutex);
        paused = m_isPaused;
    }
    const auto instant = now();
    updateJob(
        [&](CatalogImageDownloadJob& job) {
            // With 40 cards in the queue all three become 40. A total above zero is also what
            // makes `resume` choose downloading over preparing.
            job.queued = job.totalImagesRequired = job.remaining = count;
            if (job.state != State::waitingForApp) {
                job.state = paused ? State::paused : State::downloading;
            }
            job.updatedAt = instant;
        },
        Save::yes, Publish::forced);
    downloadQueue(stop, queue);
    // Checked before the failures are counted, so a run cut short does not end as completed.
    if (isStopped(stop)) {
        endCancelledRun();
        return;
    }
    std::int64_t failed = 0;
    {
        std::lock_guard lock(m_mutex);
        failed = m_job ? m_job->failed : 0;
    }
    // A single failure among 40 images is enough for completedWithErrors, a state from which
    // `resume` can start again.
    finish(failed >= 1 ? State::completedWithErrors : State::completed);
}

// Explicit sets are passed on as given, while a series and the tracked sets are looked up at each
// call, so the answer can change between calls. It takes no lock, and the prefetch coordinator's
// summary calls it too. Errors of the repositories reach the caller.
std::vector<SetID> CatalogImageDownloadManager::resolveSetIDs(const ArtworkPrefetchScope& scope) const
{
    switch (scope.kind) {
    case ArtworkPrefetchScope::Kind::set:
    case ArtworkPrefetchScope::Kind::sets:
        return scope.setIDs;
    case ArtworkPrefetchScope::Kind::series: {
        std::vector<SetID> ids;
        for (const auto& set : m_services.cards->sets(scope.seriesID.value_or(SeriesID("")))) {
            ids.push_back(set.id);
        }
        return ids;
    }
    case ArtworkPrefetchScope::Kind::trackedSets: {
        std::vector<SetID> ids;
        for (const auto& goal : m_services.analytics->setGoals()) {
            ids.push_back(goal.setID);
        }
        return ids;
    }
    }
    return {};
}

// Turns the scope kept in a job back into one that `start` accepts. A specific set prefers setID
// and falls back to the first entry of the list.
ArtworkPrefetchScope CatalogImageDownloadManager::prefetchScope(const CatalogImageDownloadScope& scope)
{
    switch (scope.kind) {
    case CatalogImageDownloadScopeKind::specificSet:
        if (scope.setID) {
            return ArtworkPrefetchScope::set(*scope.setID, scope.title);
        }
        return ArtworkPrefetchScope::set(scope.setIDs.empty() ? SetID("") : scope.setIDs.front(), scope.title);
    case CatalogImageDownloadScopeKind::specificSeries:
        return ArtworkPrefetchScope::series(scope.seriesID.value_or(SeriesID("")), scope.title);
    case CatalogImageDownloadScopeKind::trackedSetsAndSeries:
    case CatalogImageDownloadScopeKind::trackedSets:
    case CatalogImageDownloadScopeKind::trackedSeries:
    case CatalogImageDownloadScopeKind::allMissing:
        break;
    }
    // A job with three resolved sets restarts with exactly those three, even if the tracked sets
    // have changed since. With an empty list the tracked sets are looked up anew.
    if (!scope.setIDs.empty()) {
        return ArtworkPrefetchScope::sets(scope.setIDs, scope.title);
    }
    return ArtworkPrefetchScope::trackedSets(scope.title);
}

// Works on a copy of the current job, so the lock is free again when `start` takes it. While that
// job is active, `start` refuses and nothing changes.
void CatalogImageDownloadManager::retryFailed()
{
    if (const auto job = currentJob()) {
        start(prefetchScope(job->scope), true);
    }
}

void CatalogImageDownloadManager::retryRemaining()
{
    if (const auto job = currentJob()) {
        start(prefetchScope(job->scope), false);
    }
}

} // namespace tessavane

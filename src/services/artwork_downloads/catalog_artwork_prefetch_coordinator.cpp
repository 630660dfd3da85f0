/*
 * Runs an artwork prefetch on its own thread: it follows the image download job to its end, then
 * generates the missing features, publishing progress on the way. The control methods run on the
 * callers' threads; they change flags and progress under m_mutex and pass the request on to the
 * download manager after releasing it. A run counts as under way from m_isStarting until
 * m_runActive falls, and m_wake signals those changes to waiters.
 */
#include "services/artwork_downloads/catalog_artwork_prefetch_coordinator.h"

#include "services/artwork_downloads/catalog_image_download_manager.h"

#include <utility>

namespace tessavane {

using Phase = ArtworkPrefetchProgress::Phase;

CatalogArtworkPrefetchCoordinator::CatalogArtworkPrefetchCoordinator(Collaborators collaborators)
    : m_services(std::move(collaborators))
{
}

// The thread uses this object's members, so it must be joined before they go. The join happens
// without the lock, because run() needs m_mutex to finish.
CatalogArtworkPrefetchCoordinator::~CatalogArtworkPrefetchCoordinator()
{
    std::stop_source stop;
    {
        std::lock_guard lock(m_mutex);
        m_isCancelled = true;
        stop = m_runStop;
        m_runCancellation.cancel();
    }
    stop.request_stop();
    m_wake.notify_all();
    if (m_run.joinable()) {
        m_run.join();
    }
}

// Subscribing under the lock that guards publishing means no update can slip between the progress
// handed over and the first one streamed.
std::shared_ptr<CatalogArtworkPrefetchCoordinator::ProgressStream> CatalogArtworkPrefetchCoordinator::progressStream()
{
    std::lock_guard lock(m_mutex);
    return m_streams.subscribe(m_progress);
}

ArtworkPrefetchProgress CatalogArtworkPrefetchCoordinator::currentProgress() const
{
    std::lock_guard lock(m_mutex);
    return m_progress;
}

// Call only with m_mutex held.
void CatalogArtworkPrefetchCoordinator::publishLocked()
{
    m_streams.publish(m_progress);
}

// Takes m_mutex itself, so it must not be called with the lock held. A cancelled run is never
// shown as paused.
void CatalogArtworkPrefetchCoordinator::setPhaseAndPublish(Phase phase)
{
    std::lock_guard lock(m_mutex);
    m_progress.phase = phase;
    if (phase == Phase::cancelled) {
        m_progress.isPaused = false;
    }
    publishLocked();
}

// A cancel can show in either place: the flag also covers the time before a thread exists, the
// token belongs to the running thread.
bool CatalogArtworkPrefetchCoordinator::isCancelled(const std::stop_token& stop) const
{
    std::lock_guard lock(m_mutex);
    return m_isCancelled || stop.stop_requested();
}

// Does nothing while a run is starting or active. m_isStarting reserves the run while the lock is
// released for the calls in between, so two callers can't both start one.
void CatalogArtworkPrefetchCoordinator::start(const ArtworkPrefetchScope& scope, bool retryFailedOnly)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_runActive || m_isStarting) {
            return;
        }
        m_isStarting = true;
        m_isPaused = false;
        m_isCancelled = false;
        // A cancelled token would stop the new run as well, so each run gets a fresh one.
        m_runCancellation = CancellationToken();
        m_progress = ArtworkPrefetchProgress{};
        m_progress.scopeTitle = CatalogImageDownloadScope::from(scope, {}).displayTitle();
        publishLocked();
    }
    m_services.imageDownloads->start(scope, retryFailedOnly);
    {
        std::lock_guard lock(m_mutex);
        // A cancel() during the download start found no thread to stop, so the start is abandoned
        // here and waiters are released.
        if (m_isCancelled) {
            m_progress.phase = Phase::cancelled;
            m_progress.isPaused = false;
            publishLocked();
            m_isStarting = false;
            m_wake.notify_all();
            return;
        }
    }
    // The previous run has ended its work; only its thread is left to join.
    if (m_run.joinable()) {
        // Joined without the lock, which the old thread takes once more as it ends.
        m_run.join();
    }
    std::lock_guard lock(m_mutex);
    m_runActive = true;
    // The scope is captured by value because the caller's reference may not outlive the thread.
    // The lock is held until the stop source is stored, so cancel() finds either a start in
    // progress or a run it can stop. A cancel during the join above is noticed by the run through
    // m_isCancelled.
    m_run = std::jthread([this, scope](const std::stop_token& stop) { run(stop, scope); });
    m_runStop = m_run.get_stop_source();
    m_isStarting = false;
    m_wake.notify_all();
}

// Publishes the cancelled phase at once, without waiting for the thread to end; use
// waitUntilFinished for that. During a start there is no thread yet, so the stop request goes to a
// source nobody listens to and the flag does the work.
void CatalogArtworkPrefetchCoordinator::cancel()
{
    std::stop_source stop;
    {
        std::lock_guard lock(m_mutex);
        if (!m_runActive && !m_isStarting) {
            return;
        }
        m_isCancelled = true;
        m_runCancellation.cancel();
        if (m_runActive) {
            stop = m_runStop;
        }
        m_progress.phase = Phase::cancelled;
        m_progress.isPaused = false;
        publishLocked();
    }
    stop.request_stop();
    m_wake.notify_all();
    m_services.imageDownloads->cancel();
}

void CatalogArtworkPrefetchCoordinator::pause()
{
    {
        std::lock_guard lock(m_mutex);
        m_isPaused = true;
        // The user's pause outlasts the memory pressure that may have held the run.
        m_pausedByMemoryPressure = false;
        m_progress.isPaused = true;
        publishLocked();
    }
    m_services.imageDownloads->pause();
}

void CatalogArtworkPrefetchCoordinator::resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_isPaused = false;
        m_pausedByMemoryPressure = false;
        m_progress.isPaused = false;
        publishLocked();
    }
    // Sent after the flags have changed and the lock is free, so a woken waiter sees the new state
    // and can take the lock.
    m_wake.notify_all();
    m_services.imageDownloads->resume();
}

bool CatalogArtworkPrefetchCoordinator::isRunUnderWay() const
{
    std::lock_guard lock(m_mutex);
    return m_runActive || m_isStarting;
}

// Both flags are needed: during a start m_runActive is still false although a run is coming.
void CatalogArtworkPrefetchCoordinator::waitUntilFinished()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_runActive && !m_isStarting; });
}

// Catches everything, since an exception leaving the thread function would end the program. Any
// failure other than a cancel is logged and still closes the run with the complete phase.
void CatalogArtworkPrefetchCoordinator::run(const std::stop_token& stop, const ArtworkPrefetchScope& scope)
{
    try {
        runSteps(stop, scope);
    } catch (...) {
        const auto failure = std::current_exception();
        bool cancelled = isCancelled(stop);
        try {
            // Rethrown only to sort it by type. A CancellationError counts as a cancel even if no
            // flag was set, and errors that arrive after a cancel aren't logged.
            std::rethrow_exception(failure);
        } catch (const CancellationError&) {
            cancelled = true;
        } catch (const std::exception& error) {
            if (!cancelled) {
                m_log.error("artwork_prefetch_failed", error);
            }
        } catch (...) {
            if (!cancelled) {
                m_log.error("artwork_prefetch_failed");
            }
        }
        setPhaseAndPublish(cancelled ? Phase::cancelled : Phase::complete);
    }
    // Cleared last, after the final phase is published, so whoever returns from waitUntilFinished
    // finds the final progress.
    std::lock_guard lock(m_mutex);
    m_runActive = false;
    m_wake.notify_all();
}

void CatalogArtworkPrefetchCoordinator::runSteps(const std::stop_token& stop, const ArtworkPrefetchScope& scope)
{
    // Returns only when the downloads are over, so the summary below counts the artwork they
    // brought.
    observeImageJob(stop);
    if (isCancelled(stop)) {
        setPhaseAndPublish(Phase::cancelled);
        return;
    }
    const auto setIDs = m_services.imageDownloads->resolveSetIDs(scope);
    // A scope without sets has nothing to index and ends as complete.
    if (setIDs.empty()) {
        setPhaseAndPublish(isCancelled(stop) ? Phase::cancelled : Phase::complete);
        return;
    }
    const auto first = scopeSummary(scope);
    const auto job = m_services.imageDownloads->currentJob();
    {
        std::lock_guard lock(m_mutex);
        // The job supplies the artwork figures if there is one; otherwise they come from the
        // summary. The feature counts come from the summary in both cases.
        if (job) {
            m_progress = ArtworkPrefetchProgress::from(*job, first.featuresReady, first.cardCount);
        } else {
            m_progress.scopeTitle = first.title;
            m_progress.artworkCompleted = first.artworkCached;
            m_progress.artworkTotal = first.cardCount;
            m_progress.featuresCompleted = first.featuresReady;
            m_progress.featuresTotal = first.cardCount;
            m_progress.failureCount = first.downloadFailures;
        }
    }
    // Read once, so the published phase and the decision to generate features agree even if a
    // cancel arrives in between.
    const bool cancelledBeforeFeatures = isCancelled(stop);
    setPhaseAndPublish(cancelledBeforeFeatures ? Phase::cancelled : Phase::indexing);
    if (!cancelledBeforeFeatures) {
        generateMissingFeatures(stop, setIDs);
    }
    if (isCancelled(stop)) {
        setPhaseAndPublish(Phase::cancelled);
        return;
    }
    // Counted again because the feature pass has changed the figures; the totals in the progress
    // stay as set before it.
    const auto second = scopeSummary(scope);
    {
        std::lock_guard lock(m_mutex);
        m_progress.artworkCompleted = second.artworkCached;
        m_progress.featuresCompleted = second.featuresReady;
        m_progress.failureCount = second.downloadFailures;
    }
    const bool cancelled = isCancelled(stop);
    setPhaseAndPublish(cancelled ? Phase::cancelled : Phase::complete);
    if (!cancelled) {
        m_log.info("artwork_prefetch_complete scope=" + scope.title +
                   " artwork=" + std::to_string(second.artworkCached) + "/" + std::to_string(second.cardCount) +
                   " features=" + std::to_string(second.featuresReady) + "/" + std::to_string(second.cardCount));
    }
}

// Mirrors the download job into the progress until the job is no longer active, the stream ends or
// the run is cancelled.
void CatalogArtworkPrefetchCoordinator::observeImageJob(const std::stop_token& stop)
{
    const auto jobs = m_services.imageDownloads->jobStream();
    while (const auto job = jobs->next(stop)) {
        {
            std::lock_guard lock(m_mutex);
            // The job covers downloads only, so the feature counts are carried over from the
            // current progress.
            auto progress = ArtworkPrefetchProgress::from(*job, m_progress.featuresCompleted, m_progress.featuresTotal);
            if (progress.phase == Phase::complete) {
                // The download is over; the run goes on with the features.
                progress.phase = Phase::indexing;
            }
            m_progress = progress;
            // Reads the flags directly because isCancelled() would take m_mutex a second time. The
            // check follows the assignment so that a late job update can't overwrite the cancelled
            // phase.
            if (m_isCancelled || stop.stop_requested()) {
                m_progress.phase = Phase::cancelled;
                m_progress.isPaused = false;
                publishLocked();
                break;
            }
            publishLocked();
        }
        if (!isActive(job->state)) {
            break;
        }
    }
    // Also reached after a cancel, so the run doesn't go on before the manager has finished.
    m_services.imageDownloads->waitUntilFinished();
}

// Holds an active run when the level is critical or prefetching is disabled, and lets it go only
// at the normal level once recovery is over. At levels in between, the run stays as it is. The
// policy is passed to the downloads in every case.
MemoryPressureCleanupReport CatalogArtworkPrefetchCoordinator::handleMemoryPressure(const MemoryPressureEvent& event)
{
    MemoryPressureCleanupReport report;
    report.participantID = participantID;
    report.detail = "workers=" + std::to_string(event.policy.prefetchDownloadWorkers);
    bool pauseDownloads = false;
    bool resumeDownloads = false;
    MemoryConcurrencyPolicy policy;
    {
        std::lock_guard lock(m_mutex);
        m_policy = event.policy;
        policy = m_policy;
        const bool hold = event.level == MemoryPressureLevel::critical || !event.policy.imagePrefetchEnabled;
        if (hold) {
            // A run that is already paused is left alone, so a user's pause isn't taken for one
            // that the end of the pressure may lift.
            if (m_runActive && !m_isPaused) {
                m_isPaused = true;
                m_progress.isPaused = true;
                publishLocked();
                pauseDownloads = true;
            }
        } else if (event.level == MemoryPressureLevel::normal && !event.isRecovering && m_pausedByMemoryPressure) {
            m_pausedByMemoryPressure = false;
            m_isPaused = false;
            m_progress.isPaused = false;
            publishLocked();
            m_wake.notify_all();
            resumeDownloads = true;
        }
    }
    if (pauseDownloads) {
        m_services.imageDownloads->pause();
        std::lock_guard lock(m_mutex);
        m_pausedByMemoryPressure = true;
        report.detail = "paused";
    }
    if (resumeDownloads) {
        m_services.imageDownloads->resume();
        report.detail = "resumed";
    }
    m_services.imageDownloads->applyMemoryPolicy(policy);
    return report;
}

} // namespace tessavane

/*
 * Keeps the settings model in step with work that runs elsewhere: catalog updates, catalog image
 * downloads, price builds and reference artwork. Catalog updates are polled on a worker, and the
 * next poll is scheduled after a reading that found one running; image jobs are drained from a
 * stream instead. The monitors for price builds and reference artwork share one running flag that
 * decides whether they may be rescheduled. Coroutines that touch the model after a wait first
 * check a copy of the alive flag, because the model may have been destroyed meanwhile.
 */
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/settings/settings_view_model.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"
#include "models/catalog_transfer/catalog_update_progress_texts.h"
#include "models/feedback/user_action_feedback.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"
#include "ui/concurrency/worker_call.h"

namespace tessavane {

namespace {

// Paused and retrying count as working too, so scheduleReferenceArtworkPoll() keeps its shorter
// interval while a download is merely held up.
bool isReferenceArtworkWorking(ReferenceArtworkWorkerStatus status)
{
    switch (status) {
    case ReferenceArtworkWorkerStatus::preparing:
    case ReferenceArtworkWorkerStatus::downloading:
    case ReferenceArtworkWorkerStatus::paused:
    case ReferenceArtworkWorkerStatus::retrying:
        return true;
    default:
        return false;
    }
}

// One reading of the sync service, gathered on a worker and handed over by value, so the model's
// fields are assigned only after the wait.
struct CatalogUpdateReading {
    bool running = false;
    std::optional<SyncProgress> progress;
    std::optional<CatalogUpdatePersistentJob> job;
};

} // namespace

// Picks up an update that was already under way when the model came to exist. If one is running,
// the polling starts; if only its saved job says so, the job is shown as stale.
QCoro::Task<void> SettingsViewModel::attachToCatalogUpdateIfNeeded()
{
    auto sync = m_dependencies.catalogSync;
    if (!sync) {
        co_return;
    }
    // Copied into the coroutine before it suspends: once the model is destroyed, reading m_alive
    // through this would itself be invalid.
    auto alive = m_alive;
    auto work1 = attemptOnWorker([sync] {
        CatalogUpdateReading state;
        state.job = sync->currentJob();
        state.progress = sync->currentProgress();
        state.running = sync->isRunning();
        return state;
    });
    auto read = co_await std::move(work1);
    // The flag is tested first; a reading that failed has no value and leaves the fields as they
    // are.
    if (!*alive || !read.value) {
        co_return;
    }
    assign(m_catalogJob, read.value->job);
    assign(m_progress, read.value->progress);
    if (read.value->running) {
        assign(m_isSyncing, true);
        startProgressMonitor();
    } else if (m_catalogJob && m_catalogJob->state == SyncStatus::running) {
        // A job still marked running with no update behind it was cut off; shown as failed, not written back.
        assign(m_catalogJob, std::optional(m_catalogJob->resolvingStaleLaunchState()));
        assign(m_isSyncing, false);
    }
}

// Replaces a pending wait with a poll as soon as the event loop is free, so a newly found update
// shows without a full interval of delay.
void SettingsViewModel::startProgressMonitor()
{
    m_catalogUpdateTimer.stop();
    m_catalogUpdateTimer.start(0);
}

// Takes one reading and, if the update is still running, schedules the next. The timer is started
// again only at the end, so the interval counts from the end of a reading and slow readings do not
// pile up.
QCoro::Task<void> SettingsViewModel::pollCatalogUpdate()
{
    auto sync = m_dependencies.catalogSync;
    if (!sync || m_catalogUpdatePollRunning) {
        co_return;
    }
    // Set before the first suspension; a tick that arrives while the worker is still reading
    // returns at the guard above.
    m_catalogUpdatePollRunning = true;
    auto alive = m_alive;
    auto work2 = attemptOnWorker([sync] {
        CatalogUpdateReading state;
        state.running = sync->isRunning();
        // Progress and job are read only for a running update, as the caller drops the reading
        // otherwise.
        if (state.running) {
            state.progress = sync->currentProgress();
            state.job = sync->currentJob();
        }
        return state;
    });
    auto read = co_await std::move(work2);
    if (!*alive) {
        co_return;
    }
    // Released before the reading is judged, so that a failed reading does not block later polls.
    // It has to follow the alive check, since it writes to the model.
    m_catalogUpdatePollRunning = false;
    // Returning here leaves the last progress and job on display and starts no further wait.
    if (!read.value || !read.value->running) {
        co_return;
    }
    assign(m_progress, read.value->progress);
    assign(m_catalogJob, read.value->job);
    if (m_progress && m_progress->status == SyncStatus::running) {
        auto detail = CatalogUpdateProgressTexts::detailText(*m_progress);
        // The banner is presented again only when its text differs from the last one, so polls
        // that find the same progress do not repeat it.
        if (detail != m_lastProgressDetail) {
            m_lastProgressDetail = detail;
            if (m_feedback) {
                m_feedback->present(UserActionFeedback::make(UserActionFeedbackKind::progress,
                                                             LocalizableResource{"feedback.updating_catalog"}.resolve(),
                                                             std::move(detail)));
            }
        }
    }
    m_catalogUpdateTimer.start(catalogUpdatePollMilliseconds);
}

// Shows the current job and history at once, then subscribes to later changes. Calling it again
// replaces the stream and restarts the timer.
void SettingsViewModel::attachCatalogImageDownloads()
{
    auto downloads = m_dependencies.imageDownloads;
    if (!downloads) {
        return;
    }
    assign(m_catalogImageJob, downloads->currentJob());
    assign(m_catalogImageHistory, downloads->recentHistory());
    m_catalogImageTimer.stop();
    m_catalogImageStream = downloads->jobStream();
    m_catalogImageTimer.start();
}

void SettingsViewModel::drainCatalogImageJobs()
{
    // The member holds the stream under a less specific type, so it is cast back here; before
    // attachment the pointer is null and the cast keeps it null.
    auto stream = std::static_pointer_cast<CatalogImageDownloadManager::JobStream>(m_catalogImageStream);
    if (!stream) {
        return;
    }
    // Takes everything queued since the last tick without waiting, so intermediate states are
    // handled in order and a change from active to finished is not skipped.
    while (auto job = stream->tryNext()) {
        handleCatalogImageJob(*job);
    }
}

void SettingsViewModel::handleCatalogImageJob(const CatalogImageDownloadJob& job)
{
    // Copied before the assignment below overwrites it, because the announcement depends on the
    // change between the two states.
    const auto previous = m_catalogImageJob;
    assign(m_catalogImageJob, std::optional(job));
    assign(m_catalogImageHistory, m_dependencies.imageDownloads->recentHistory());
    // Goes on only when an active job has just become inactive and its id was not announced yet. A
    // job already finished when first seen therefore stays silent, as does a second report of the
    // same finished job.
    if (isActive(job.state) || !previous || !isActive(previous->state) || m_lastAnnouncedCatalogImageJobID == job.id) {
        return;
    }
    // Recorded for the other end states as well, although only the two completed states bring up a
    // banner.
    m_lastAnnouncedCatalogImageJobID = job.id;
    const bool finished = job.state == CatalogImageDownloadState::completed ||
                          job.state == CatalogImageDownloadState::completedWithErrors;
    if (finished && m_feedback) {
        // Haptics have no source on this desktop; the banner alone marks the end.
        m_feedback->present(UserActionFeedback::make(
            UserActionFeedbackKind::success, LocalizableResource{"feedback.catalog_images_downloaded"}.resolve(),
            L10n::resolved("catalog_image_download.complete_detail", "%lld images downloaded.", {job.downloaded})));
    }
}

// Starts both polls without delay. Calls while the monitors already run are ignored, so they do
// not cut short a wait in progress.
void SettingsViewModel::startMonitors()
{
    if (m_monitorsRunning) {
        return;
    }
    m_monitorsRunning = true;
    m_priceBuildTimer.start(0);
    m_referenceArtworkTimer.start(0);
}

void SettingsViewModel::stopMonitors()
{
    // Stopping the timers is not enough: a poll already under way may still call a schedule method
    // afterwards, and the cleared flag keeps it from starting its timer again.
    m_monitorsRunning = false;
    m_priceBuildTimer.stop();
    m_referenceArtworkTimer.stop();
}

void SettingsViewModel::schedulePriceBuildPoll()
{
    if (!m_monitorsRunning) {
        return;
    }
    const bool running = m_catalogBuildSnapshot.record.status == CatalogPriceBuildStatus::running;
    // Intervals are in milliseconds: every second during a build, every two seconds otherwise, so
    // that a build started elsewhere is still noticed.
    m_priceBuildTimer.start(running ? 1000 : 2000);
}

void SettingsViewModel::scheduleReferenceArtworkPoll()
{
    if (!m_monitorsRunning) {
        return;
    }
    m_referenceArtworkTimer.start(isReferenceArtworkWorking(m_referenceArtworkStatus.workerStatus) ? 1000 : 3000);
}

// Refreshes the trust manifest first and evaluates the release after it, then shows the installed
// release. Either service may be absent; its step is skipped and the banner still appears.
QCoro::Task<void> SettingsViewModel::refreshCatalogRelease()
{
    assign(m_isRefreshingCatalogRelease, true);
    auto alive = m_alive;
    if (m_dependencies.trustManifest) {
        co_await m_dependencies.trustManifest->refresh(true);
    }
    if (!*alive) {
        co_return;
    }
    if (auto* release = m_dependencies.catalogRelease) {
        co_await release->evaluate();
        // Checked again because evaluate() is a second suspension, and the earlier check says
        // nothing about what happened during it.
        if (!*alive) {
            co_return;
        }
        assign(m_installedCatalogRelease, release->controller().installedRelease());
    }
    if (m_feedback) {
        m_feedback->present(UserActionFeedback::make(
            UserActionFeedbackKind::info, L10n::resolved("trust_release.checked", "Catalog status updated.", {})));
    }
    assign(m_isRefreshingCatalogRelease, false);
}

// Touches no member after the wait, so unlike its neighbours it needs no alive check.
QCoro::Task<void> SettingsViewModel::retryFailedCatalogImages()
{
    if (auto downloads = m_dependencies.imageDownloads) {
        auto work3 = attemptOnWorker([downloads] { downloads->retryFailed(); });
        co_await std::move(work3);
    }
}

QCoro::Task<void> SettingsViewModel::retryRemainingCatalogImages()
{
    if (auto downloads = m_dependencies.imageDownloads) {
        auto work4 = attemptOnWorker([downloads] { downloads->retryRemaining(); });
        co_await std::move(work4);
    }
}

QCoro::Task<void> SettingsViewModel::downloadMissingReferenceArtwork()
{
    auto coordinator = m_dependencies.referenceArtwork;
    if (!coordinator) {
        co_return;
    }
    auto alive = m_alive;
    auto work5 = attemptOnWorker([coordinator] { coordinator->downloadMissing(); });
    co_await std::move(work5);
    if (!*alive) {
        co_return;
    }
    co_await readReferenceArtworkStatus();
    // Reading the status suspends once more, so the flag is tested a second time before m_feedback
    // is used.
    if (*alive && m_feedback) {
        m_feedback->presentInfo(LocalizableResource{"feedback.artwork_downloaded"});
    }
}

QCoro::Task<void> SettingsViewModel::pauseReferenceArtwork()
{
    auto coordinator = m_dependencies.referenceArtwork;
    if (!coordinator) {
        co_return;
    }
    auto alive = m_alive;
    auto work6 = attemptOnWorker([coordinator] { coordinator->pause(); });
    co_await std::move(work6);
    // The status is read only after the worker has finished the pause request, so the page does
    // not show the state from before it.
    if (*alive) {
        co_await readReferenceArtworkStatus();
    }
}

QCoro::Task<void> SettingsViewModel::resumeReferenceArtwork()
{
    auto coordinator = m_dependencies.referenceArtwork;
    if (!coordinator) {
        co_return;
    }
    auto alive = m_alive;
    auto work7 = attemptOnWorker([coordinator] { coordinator->resume(); });
    co_await std::move(work7);
    if (*alive) {
        co_await readReferenceArtworkStatus();
    }
}

} // namespace tessavane

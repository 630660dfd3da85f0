/*
 * Follows catalog work in two different ways. A running update is polled by a chain of single-shot
 * timeouts, each one reading on a worker and arming the next while the update runs. Image
 * downloads push their jobs into a stream, which a repeating timer empties on this object's own
 * thread. Both paths store what they learn through `assign`, which signals `changed`, and raise
 * banners when there is a center. The attach steps have to run first, as they start the timers.
 */
#include "features/settings/settings_catalog_progress.h"

#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/settings/settings_action_feedback.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"
#include "models/catalog_transfer/catalog_update_progress_texts.h"
#include "models/feedback/user_action_feedback.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {

namespace {

// What one visit to the worker reads, carried back as a unit. The poll leaves progress and job
// empty when no update runs.
struct CatalogUpdateReading {
    bool running = false;
    std::optional<SyncProgress> progress;
    std::optional<CatalogUpdatePersistentJob> job;
};

} // namespace

SettingsCatalogProgress::SettingsCatalogProgress(Services services, const SettingsActionFeedback& feedback,
                                                 QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_feedback(feedback)
{
    m_catalogUpdateTimer.setSingleShot(true);
    // Qt's default coarse timers may be off by 5 percent, which is 20 ms for the 400 ms poll; the
    // precise type avoids that.
    m_catalogUpdateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_catalogUpdateTimer, &QTimer::timeout, this,
            [this] { detached(pollCatalogUpdate(), "poll the catalog update"); });
    // This timer repeats, since draining is a plain call that ends before the next timeout is
    // handled, unlike the poll with its suspension.
    m_catalogImageTimer.setInterval(imageDownloadDrainMilliseconds);
    connect(&m_catalogImageTimer, &QTimer::timeout, this, &SettingsCatalogProgress::drainCatalogImageJobs);
}

SettingsCatalogProgress::~SettingsCatalogProgress()
{
    *m_alive = false;
}

// Defined here although it is a template, because its uses are all in this file.
template <typename Value, typename Incoming> void SettingsCatalogProgress::assign(Value& field, Incoming&& value)
{
    assignProperty(this, field, std::forward<Incoming>(value), &SettingsCatalogProgress::changed);
}

QCoro::Task<void> SettingsCatalogProgress::loadCatalogRelease()
{
    auto* release = m_services.catalogRelease;
    if (!release) {
        co_return;
    }
    co_await release->evaluate();
    assign(m_installedCatalogRelease, release->controller().installedRelease());
}

QCoro::Task<void> SettingsCatalogProgress::attachToCatalogUpdateIfNeeded()
{
    auto sync = m_services.catalogSync;
    if (!sync) {
        co_return;
    }
    auto alive = m_alive;
    auto reading = attemptOnWorker([sync] {
        CatalogUpdateReading state;
        state.job = sync->currentJob();
        state.progress = sync->currentProgress();
        state.running = sync->isRunning();
        return state;
    });
    auto read = co_await std::move(reading);
    // A failed read leaves what is shown as it was and starts no poll.
    if (!*alive || !read.value) {
        co_return;
    }
    assign(m_catalogJob, read.value->job);
    assign(m_progress, read.value->progress);
    // The job was assigned above, so the branches below judge the one just read and not an older
    // one.
    if (read.value->running) {
        assign(m_isSyncing, true);
        startProgressMonitor();
    } else if (m_catalogJob && m_catalogJob->state == SyncStatus::running) {
        // A job still marked running with no update behind it was cut off; shown as failed, not written back.
        assign(m_catalogJob, std::optional(m_catalogJob->resolvingStaleLaunchState()));
        assign(m_isSyncing, false);
    }
}

void SettingsCatalogProgress::startProgressMonitor()
{
    m_catalogUpdateTimer.stop();
    // A zero delay brings the first poll at once instead of after 400 ms.
    m_catalogUpdateTimer.start(0);
}

QCoro::Task<void> SettingsCatalogProgress::pollCatalogUpdate()
{
    auto sync = m_services.catalogSync;
    // Attaching again while a read is in flight fires the timer a second time. This flag turns
    // that poll away, and the one under way carries the chain on.
    if (!sync || m_catalogUpdatePollRunning) {
        co_return;
    }
    m_catalogUpdatePollRunning = true;
    auto alive = m_alive;
    auto reading = attemptOnWorker([sync] {
        CatalogUpdateReading state;
        // Asked first, because progress and job are dropped below when no update runs and needn't
        // be read.
        state.running = sync->isRunning();
        if (state.running) {
            state.progress = sync->currentProgress();
            state.job = sync->currentJob();
        }
        return state;
    });
    auto read = co_await std::move(reading);
    if (!*alive) {
        co_return;
    }
    // Cleared after the check of `alive`, as it is a member, but before the next return, so that a
    // later attach can poll again.
    m_catalogUpdatePollRunning = false;
    // The chain ends here, as the timer isn't armed; only another attach starts it again.
    if (!read.value || !read.value->running) {
        co_return;
    }
    assign(m_progress, read.value->progress);
    assign(m_catalogJob, read.value->job);
    if (m_progress && m_progress->status == SyncStatus::running) {
        auto detail = CatalogUpdateProgressTexts::detailText(*m_progress);
        // Polls come every 400 ms, but a banner only when the text changes: five polls with the
        // same text present it once. The text is remembered even when there is no center to show
        // it.
        if (detail != m_lastProgressDetail) {
            m_lastProgressDetail = detail;
            if (auto* center = m_feedback.center()) {
                center->present(UserActionFeedback::make(UserActionFeedbackKind::progress,
                                                         LocalizableResource{"feedback.updating_catalog"}.resolve(),
                                                         std::move(detail)));
            }
        }
    }
    m_catalogUpdateTimer.start(catalogUpdatePollMilliseconds);
}

void SettingsCatalogProgress::attachCatalogImageDownloads()
{
    auto downloads = m_services.imageDownloads;
    if (!downloads) {
        return;
    }
    // This first job also serves as the previous state for the stream. A download already active
    // here can therefore be announced when the stream reports its end.
    assign(m_catalogImageJob, downloads->currentJob());
    assign(m_catalogImageHistory, downloads->recentHistory());
    m_catalogImageTimer.stop();
    m_catalogImageStream = downloads->jobStream();
    m_catalogImageTimer.start();
}

void SettingsCatalogProgress::drainCatalogImageJobs()
{
    // The member is a `shared_ptr<void>`, which spares the header the stream's type. The cast
    // checks nothing at run time, so the type named here must be the one `jobStream` returned.
    auto stream = std::static_pointer_cast<CatalogImageDownloadManager::JobStream>(m_catalogImageStream);
    if (!stream) {
        return;
    }
    // Takes every waiting job and not just one, so several reported within the 200 ms are handled
    // in order in the same tick.
    while (auto job = stream->tryNext()) {
        handleCatalogImageJob(*job);
    }
}

void SettingsCatalogProgress::handleCatalogImageJob(const CatalogImageDownloadJob& job)
{
    // A copy, since the next line overwrites the member and the comparison below needs the old
    // state.
    const auto previous = m_catalogImageJob;
    assign(m_catalogImageJob, std::optional(job));
    assign(m_catalogImageHistory, m_services.imageDownloads->recentHistory());
    // Goes on only when a job passes from active to inactive. Active to active is mere progress; a
    // first job that arrives already ended has no active predecessor; and an ID handled before
    // isn't announced twice.
    if (isActive(job.state) || !previous || !isActive(previous->state) || m_lastAnnouncedCatalogImageJobID == job.id) {
        return;
    }
    m_lastAnnouncedCatalogImageJobID = job.id;
    const bool finished = job.state == CatalogImageDownloadState::completed ||
                          job.state == CatalogImageDownloadState::completedWithErrors;
    auto* center = m_feedback.center();
    if (finished && center) {
        // Haptics have no source on this desktop; the banner alone marks the end.
        center->present(UserActionFeedback::make(
            UserActionFeedbackKind::success, LocalizableResource{"feedback.catalog_images_downloaded"}.resolve(),
            L10n::resolved("catalog_image_download.complete_detail", "%lld images downloaded.", {job.downloaded})));
    }
}

// The manifest refresh ends before the release is evaluated, and the installed release is read
// after both. Either service may be missing; the banner still appears and the flag is still
// cleared. Each wait is followed by a check of `alive` before members are used.
QCoro::Task<void> SettingsCatalogProgress::refreshCatalogRelease()
{
    assign(m_isRefreshingCatalogRelease, true);
    auto alive = m_alive;
    if (m_services.trustManifest) {
        co_await m_services.trustManifest->refresh(true);
    }
    if (!*alive) {
        co_return;
    }
    if (auto* release = m_services.catalogRelease) {
        co_await release->evaluate();
        if (!*alive) {
            co_return;
        }
        assign(m_installedCatalogRelease, release->controller().installedRelease());
    }
    if (auto* center = m_feedback.center()) {
        center->present(UserActionFeedback::make(
            UserActionFeedbackKind::info, L10n::resolved("trust_release.checked", "Catalog status updated.", {})));
    }
    assign(m_isRefreshingCatalogRelease, false);
}

// Assigns nothing itself: the page learns of the retried images through the drained job stream.
QCoro::Task<void> SettingsCatalogProgress::retryFailedCatalogImages()
{
    if (auto downloads = m_services.imageDownloads) {
        auto retrying = attemptOnWorker([downloads] { downloads->retryFailed(); });
        co_await std::move(retrying);
    }
}

QCoro::Task<void> SettingsCatalogProgress::retryRemainingCatalogImages()
{
    if (auto downloads = m_services.imageDownloads) {
        auto retrying = attemptOnWorker([downloads] { downloads->retryRemaining(); });
        co_await std::move(retrying);
    }
}

} // namespace tessavane

/*
 * Holds what the interface shows about one scope's offline artwork: summary, progress, job, a
 * running flag and two requests to open a sheet. Commands and readings run on a worker, and the
 * setters signal only when a value really differs. While a run is observed, two followers deliver
 * progress and job records. A finished run or an inactive job leads back to loadSummary, which
 * reads the whole state again.
 */
#include "features/catalog/offline_artwork_prefetch_view_model.h"

#include "services/artwork_downloads/offline_artwork_services.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/snapshot_follower.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

// Only these two phases end a run; takeProgress treats every other phase as still running.
bool isFinished(ArtworkPrefetchProgress::Phase phase)
{
    return phase == ArtworkPrefetchProgress::Phase::complete || phase == ArtworkPrefetchProgress::Phase::cancelled;
}

// Carries the readings from the worker in one value, so the model's members are written only after
// the wait.
struct ServiceState {
    std::optional<ArtworkPrefetchScopeSummary> summary;
    ArtworkPrefetchProgress progress;
    std::optional<CatalogImageDownloadJob> job;
    bool runUnderWay = false;
};

} // namespace

OfflineArtworkPrefetchViewModel::OfflineArtworkPrefetchViewModel(std::shared_ptr<OfflineArtworkServices> services,
                                                                 ArtworkPrefetchScope scope, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_scope(std::move(scope))
{
}

OfflineArtworkPrefetchViewModel::~OfflineArtworkPrefetchViewModel() = default;

void OfflineArtworkPrefetchViewModel::setShowConfirmation(bool show)
{
    if (m_showConfirmation != show) {
        m_showConfirmation = show;
        emit changed();
    }
}

void OfflineArtworkPrefetchViewModel::setShowDownloadStatus(bool show)
{
    if (m_showDownloadStatus != show) {
        m_showDownloadStatus = show;
        emit changed();
    }
}

void OfflineArtworkPrefetchViewModel::takeDownloadStatusRequest(const std::function<void()>& open)
{
    if (!m_showDownloadStatus) {
        return;
    }
    // Cleared before the callback runs, so one request opens the status once even if the callback
    // leads back here. An empty callback uses the request up too.
    setShowDownloadStatus(false);
    if (open) {
        open();
    }
}

void OfflineArtworkPrefetchViewModel::setSummary(std::optional<ArtworkPrefetchScopeSummary> summary)
{
    if (m_summary != summary) {
        m_summary = std::move(summary);
        emit changed();
    }
}

void OfflineArtworkPrefetchViewModel::setProgress(std::optional<ArtworkPrefetchProgress> progress)
{
    if (m_progress != progress) {
        m_progress = std::move(progress);
        emit changed();
    }
}

void OfflineArtworkPrefetchViewModel::setDownloadJob(std::optional<CatalogImageDownloadJob> job)
{
    if (m_downloadJob != job) {
        m_downloadJob = std::move(job);
        emit changed();
    }
}

void OfflineArtworkPrefetchViewModel::setRunning(bool running)
{
    if (m_isRunning != running) {
        m_isRunning = running;
        emit changed();
    }
}

QCoro::Task<void> OfflineArtworkPrefetchViewModel::loadSummary()
{
    if (!m_services) {
        co_return;
    }
    // The model may be destroyed during the wait. The worker gets copies of the services pointer
    // and the scope and never touches the model.
    const QPointer<OfflineArtworkPrefetchViewModel> self(this);
    // Separate reads, one after the other; they need not agree with each other.
    auto reading = onWorker([services = m_services, scope = m_scope] {
        ServiceState state;
        try {
            state.summary = services->scopeSummary(scope);
        } catch (...) {
            // A failed summary only clears the summary; progress and job are still read. A failure
            // in one of those reads ends the whole reload below and leaves the members as they
            // were.
            state.summary = std::nullopt;
        }
        state.progress = services->currentProgress();
        state.job = services->currentJob();
        state.runUnderWay = services->isPrefetchRunUnderWay();
        return state;
    });
    ServiceState state;
    try {
        state = co_await reading;
    } catch (...) {
        co_return;
    }
    if (!self) {
        co_return;
    }
    // Each setter may signal by itself, so a listener can briefly see the new summary beside the
    // old progress.
    setSummary(std::move(state.summary));
    setProgress(state.progress);
    setDownloadJob(state.job);
    // Either source is enough: with no run under way but a job still active, the flag is true. It
    // reads the job stored just above, so the order matters.
    setRunning(state.runUnderWay || (m_downloadJob && isActive(m_downloadJob->state)));
    if (m_isRunning) {
        // Passing false keeps followers that already exist, so a reload during a run does not
        // replace them.
        observeProgress(false);
    }
}

void OfflineArtworkPrefetchViewModel::startDownload()
{
    setShowConfirmation(false);
    // Set before the worker has begun, so the interface responds at once. The followers are also
    // in place before the run is requested.
    setRunning(true);
    observeProgress(true);
    detached(runStart(false), "start the offline artwork download");
}

void OfflineArtworkPrefetchViewModel::retryFailed()
{
    // Nothing is marked as running yet: the flag is raised in runStart only after the start went
    // through, and a refused retry leaves it as it was.
    detached(runStart(true), "retry the failed offline artwork");
}

QCoro::Task<void> OfflineArtworkPrefetchViewModel::runStart(bool retryFailedOnly)
{
    if (!m_services) {
        co_return;
    }
    const QPointer<OfflineArtworkPrefetchViewModel> self(this);
    // A full download joins a run already under way; a retry leaves the refusal to the coordinator.
    using JoinedJob = std::optional<std::optional<CatalogImageDownloadJob>>;
    // The two levels of optional tell three results apart: outer empty means a new run was
    // started, outer set means a run was joined, and an empty inner value means that run has no
    // current job.
    auto starting = onWorker([services = m_services, scope = m_scope, retryFailedOnly]() -> JoinedJob {
        if (!retryFailedOnly && services->isPrefetchRunUnderWay()) {
            return JoinedJob(std::in_place, services->currentJob());
        }
        services->startPrefetch(scope, retryFailedOnly);
        return std::nullopt;
    });
    const auto joined = co_await starting;
    if (!self) {
        co_return;
    }
    // Only a full download gets here, and startDownload has already raised the flag and attached
    // the followers.
    if (joined) {
        setDownloadJob(*joined);
        co_return;
    }
    setRunning(true);
    // A retry attaches its followers here, after the start; a full download did so beforehand.
    if (retryFailedOnly) {
        observeProgress(true);
    }
}

void OfflineArtworkPrefetchViewModel::pause()
{
    if (m_services) {
        detached(onWorker([services = m_services] { services->pausePrefetch(); }), "pause the offline artwork");
    }
}

void OfflineArtworkPrefetchViewModel::resume()
{
    if (m_services) {
        detached(onWorker([services = m_services] { services->resumePrefetch(); }), "resume the offline artwork");
    }
}

void OfflineArtworkPrefetchViewModel::cancel()
{
    if (m_services) {
        detached(onWorker([services = m_services] { services->cancelPrefetch(); }), "cancel the offline artwork");
    }
    // Lowered without waiting for the worker. The followers stay attached, so a record from an
    // unfinished phase can raise the flag again until the run reports its end.
    setRunning(false);
}

void OfflineArtworkPrefetchViewModel::observeProgress(bool restart)
{
    if (!m_services || (isObserving() && !restart)) {
        return;
    }
    // Both old followers go before new ones are made, so an old and a new one do not exist side by
    // side. The callbacks hold a plain pointer to the model, which relies on a follower staying
    // silent once destroyed.
    m_progressFollower.reset();
    m_jobFollower.reset();
    m_progressFollower = std::make_unique<SnapshotFollower<ArtworkPrefetchProgress>>(
        m_services->progressStream(), this, [this](const ArtworkPrefetchProgress& record) { takeProgress(record); });
    m_jobFollower = std::make_unique<SnapshotFollower<CatalogImageDownloadJob>>(
        m_services->jobStream(), this, [this](const CatalogImageDownloadJob& job) { takeJob(job); });
}

void OfflineArtworkPrefetchViewModel::takeProgress(const ArtworkPrefetchProgress& record)
{
    setProgress(record);
    const bool finished = isFinished(record.phase);
    setRunning(!finished);
    if (finished) {
        // The run may have changed how much artwork is missing, so the summary is read again.
        detached(loadSummary(), "reload the offline artwork summary");
    }
}

void OfflineArtworkPrefetchViewModel::takeJob(const CatalogImageDownloadJob& job)
{
    setDownloadJob(job);
    if (isActive(job.state)) {
        setRunning(true);
    } else {
        // An inactive job does not lower the flag by itself. The reload decides, because the
        // service may still report a run under way after this job has ended.
        detached(loadSummary(), "reload the offline artwork summary");
    }
}

} // namespace tessavane

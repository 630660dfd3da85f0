/*
 * Supplies the bytes an image editor starts from and puts the edited image back into a queued
 * scan. Loading tries the job's own bytes, then the resolver's source, then the stored original
 * read on a worker. Replacing updates the job in the queue at once; a job with a stored record
 * then has its original rewritten on a worker and its enrichment retried, while one without a
 * record goes straight to the processing loop. Since both paths suspend, they carry ids and copies
 * across each await and look the job up again afterwards.
 */
#include "features/scanner/desktop_scan_image_replacement.h"

#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_processing_loop.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_image_store.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_source_resolver.h"
#include "services/scanning/scan_review_image_loader.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace tessavane {

DesktopScanImageReplacement::DesktopScanImageReplacement(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review,
                                                         DesktopScanProcessingLoop& loop, DesktopScanJobRetry& retry,
                                                         Services services, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_review(review)
    , m_loop(loop)
    , m_retry(retry)
    , m_services(std::move(services))
{
}

DesktopScanImageReplacement::~DesktopScanImageReplacement() = default;

void DesktopScanImageReplacement::setEditSourceJPEG(std::optional<Bytes> jpeg)
{
    assignProperty(this, m_editSourceJPEG, std::move(jpeg), &DesktopScanImageReplacement::editSourceJPEGChanged);
}

QCoro::Task<void> DesktopScanImageReplacement::loadEditSource()
{
    const auto* job = m_review.selected();
    if (!job) {
        co_return;
    }
    if (!job->imageData.empty()) {
        setEditSourceJPEG(job->imageData);
        co_return;
    }
    if (!job->scanRecord) {
        co_return;
    }
    // The id and record are copied because `job` points into the queue, which may change while the
    // read below is awaited.
    const auto jobID = job->id;
    const auto row = *job->scanRecord;
    if (auto source = ScanRecognitionSourceResolver::readSource(row, *m_services.persistence->imageCache())) {
        setEditSourceJPEG(std::move(source->data));
        co_return;
    }

    const QPointer<DesktopScanImageReplacement> self(this);
    std::optional<Bytes> original;
    try {
        // The worker captures the image cache and the scan id but not `this`, so it can finish
        // after this object is gone.
        auto reading = onWorker([imageCache = m_services.imageCache, scanID = row.id]() -> std::optional<Bytes> {
            const auto path = ScanPersistenceService::scanFileRelativePath(scanID, "original.jpg");
            return path ? LocalImageStore(imageCache->rootURL()).readLocal(*path) : std::nullopt;
        });
        // A failed read is not reported: `original` stays empty, and if the job is still selected
        // the edit source is cleared.
        original = co_await std::move(reading);
    } catch (...) {
    }
    // A read that was done before it was awaited still lets the page act first, so a selection changed meanwhile
    // is always seen.
    auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(turn);
    // Bytes read for a job no longer selected belong to no editor the page shows.
    if (!self || m_review.selectedID() != jobID) {
        co_return;
    }
    setEditSourceJPEG(std::move(original));
}

void DesktopScanImageReplacement::replaceImage(const UUID& id, Bytes data)
{
    const auto* found = m_queue.find(id);
    if (!found) {
        return;
    }
    // The new bytes go through the queue's size and quality limits, and this optimized version,
    // not `data`, is used for the job, the preview and the stored original.
    auto optimized = CardImageStoragePolicy::optimizeCapturedJPEG(data, DesktopScanQueueImageRetention::maxPixel,
                                                                  DesktopScanQueueImageRetention::jpegQuality);
    auto preview = ScanReviewImageLoader::jpeg(optimized, ScanReviewImageLoader::queuePreviewMaxPixel);
    m_queue.update(id, [&optimized](DesktopScanJob& replaced) { replaced.imageData = optimized; });
    // If no preview can be made, the old one is emptied so that it does not go on showing the
    // replaced picture.
    m_queue.update(id, [&preview](DesktopScanJob& replaced) { replaced.previewJPEG = preview.value_or(Bytes()); });
    // The review picture was made from the old image. It is dropped only when this job is the one
    // on display, since it belongs to the selection.
    if (m_review.selectedID() == id) {
        m_review.setReviewDisplayJPEG(std::nullopt);
    }
    // Status, error and result are reset together, so nothing from the old image's recognition
    // remains on the job while it waits to be processed again.
    m_queue.update(id, [](DesktopScanJob& replaced) { replaced.status = DesktopScanJob::Status::queued; });
    m_queue.update(id, [](DesktopScanJob& replaced) { replaced.errorMessage.reset(); });
    m_queue.update(id, [](DesktopScanJob& replaced) { replaced.result.reset(); });

    // Looked up again instead of reusing `found`, and copied, because the updates above may have
    // changed what the queue holds.
    const auto row = m_queue.find(id)->scanRecord;
    if (!row) {
        m_loop.schedule();
        return;
    }
    // The task is obtained now, within the caller's turn, while the work that uses it starts from
    // the event loop and passes it on to the retry.
    auto task = m_retry.replaceEnrichmentTask();
    // Posted with the replacement as context: one gone before it runs runs nothing.
    QTimer::singleShot(0, this, [this, id, row = *row, optimized = std::move(optimized), task]() mutable {
        detached(runImageReplacement(id, std::move(row), std::move(optimized), task), "replace a scan's image");
    });
}

QCoro::Task<void> DesktopScanImageReplacement::runImageReplacement(UUID id, ScanHistoryRecord row, Bytes optimized,
                                                                   std::shared_ptr<DesktopScanTask> task)
{
    const QPointer<DesktopScanImageReplacement> self(this);
    // Read before the first await, so that a change of epoch during the store or the retry can be
    // noticed at the end.
    const auto epoch = m_queue.epoch();
    try {
        auto replacing = onWorker([persistence = m_services.persistence, row, optimized = std::move(optimized)] {
            return persistence->replaceOriginalImage(row, optimized);
        });
        const auto replaced = co_await std::move(replacing);
        if (!self) {
            co_return;
        }
        // The job receives the record returned by the store before the retry starts, so the retry
        // does not work from the outdated one.
        m_queue.update(id, [&replaced](DesktopScanJob& job) { job.scanRecord = replaced; });
    } catch (...) {
        // The retry below still runs, from the stored original it finds.
    }
    // Needed besides the check inside the `try`: when the store throws, that one is skipped, and
    // the object may have gone during the same await.
    if (!self) {
        co_return;
    }
    auto retrying = m_retry.retryEnrichment(id, task);
    co_await std::move(retrying);
    if (!self) {
        co_return;
    }
    // A retry that could not run, or ran out of time, leaves the job queued: the loop takes it, unless the queue
    // was cleared or its processing cancelled meanwhile.
    const auto* replacedJob = m_queue.find(id);
    // All three conditions count: a removed job is not found, a finished retry has left the queued
    // status, and an epoch that was 3 at the start and is 4 now means the queue has moved on, so
    // nothing is scheduled.
    if (replacedJob && replacedJob->status == DesktopScanJob::Status::queued && epoch == m_queue.epoch()) {
        m_loop.schedule();
    }
}

} // namespace tessavane

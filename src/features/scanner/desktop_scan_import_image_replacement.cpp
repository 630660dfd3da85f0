#include "features/scanner/desktop_scan_import_view_model.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_image_store.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_source_resolver.h"
#include "services/scanning/scan_review_image_loader.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>

namespace tessavane {

QCoro::Task<void> DesktopScanImportViewModel::loadEditSource()
{
    const auto* job = selected();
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
    const auto jobID = job->id;
    const auto row = *job->scanRecord;
    if (auto source = ScanRecognitionSourceResolver::readSource(row, *m_persistence->imageCache())) {
        setEditSourceJPEG(std::move(source->data));
        co_return;
    }

    const QPointer<DesktopScanImportViewModel> self(this);
    std::optional<Bytes> original;
    try {
        auto reading = onWorker([imageCache = m_dependencies.imageCache, scanID = row.id]() -> std::optional<Bytes> {
            const auto path = ScanPersistenceService::scanFileRelativePath(scanID, "original.jpg");
            return path ? LocalImageStore(imageCache->rootURL()).readLocal(*path) : std::nullopt;
        });
        original = co_await std::move(reading);
    } catch (...) {
    }
    // A read that was done before it was awaited still lets the page act first, so a selection changed meanwhile
    // is always seen.
    auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(turn);
    // Bytes read for a job no longer selected belong to no editor the page shows.
    if (!self || selectedID() != jobID) {
        co_return;
    }
    setEditSourceJPEG(std::move(original));
}

void DesktopScanImportViewModel::replaceImage(const UUID& id, Bytes data)
{
    const auto* found = job(id);
    if (!found) {
        return;
    }
    auto optimized = CardImageStoragePolicy::optimizeCapturedJPEG(data, DesktopScanQueueImageRetention::maxPixel,
                                                                  DesktopScanQueueImageRetention::jpegQuality);
    auto preview = ScanReviewImageLoader::jpeg(optimized, ScanReviewImageLoader::queuePreviewMaxPixel);
    updateJob(id, [&optimized](DesktopScanJob& replaced) { replaced.imageData = optimized; });
    updateJob(id, [&preview](DesktopScanJob& replaced) { replaced.previewJPEG = preview.value_or(Bytes()); });
    if (selectedID() == id) {
        setReviewDisplayJPEG(std::nullopt);
    }
    updateJob(id, [](DesktopScanJob& replaced) { replaced.status = DesktopScanJob::Status::queued; });
    updateJob(id, [](DesktopScanJob& replaced) { replaced.errorMessage.reset(); });
    updateJob(id, [](DesktopScanJob& replaced) { replaced.result.reset(); });

    const auto row = job(id)->scanRecord;
    if (!row) {
        scheduleQueueProcessing();
        return;
    }
    auto task = replaceEnrichmentTask();
    // Posted with this model as context: a model gone before it runs runs nothing.
    QTimer::singleShot(0, this, [this, id, row = *row, optimized = std::move(optimized), task]() mutable {
        detached(runImageReplacement(id, std::move(row), std::move(optimized), task), "replace a scan's image");
    });
}

QCoro::Task<void> DesktopScanImportViewModel::runImageReplacement(UUID id, ScanHistoryRecord row, Bytes optimized,
                                                                  std::shared_ptr<TaskHandle> task)
{
    const QPointer<DesktopScanImportViewModel> self(this);
    const auto epoch = m_queue.epoch();
    try {
        auto replacing = onWorker([persistence = m_persistence, row, optimized = std::move(optimized)] {
            return persistence->replaceOriginalImage(row, optimized);
        });
        const auto replaced = co_await std::move(replacing);
        if (!self) {
            co_return;
        }
        updateJob(id, [&replaced](DesktopScanJob& job) { job.scanRecord = replaced; });
    } catch (...) {
        // The retry below still runs, from the stored original it finds.
    }
    if (!self) {
        co_return;
    }
    auto retrying = retryEnrichment(id, task);
    co_await std::move(retrying);
    if (!self) {
        co_return;
    }
    // A retry that could not run, or ran out of time, leaves the job queued: the loop takes it, unless the queue
    // was cleared or its processing cancelled meanwhile.
    const auto* replacedJob = job(id);
    if (replacedJob && replacedJob->status == DesktopScanJob::Status::queued && epoch == m_queue.epoch()) {
        scheduleQueueProcessing();
    }
}

} // namespace tessavane

#include "domain/services/images/decoded_image_memory_cache.h"
#include "domain/services/memory/memory_management_service.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_queue_service.h"
#include "recognition/engine/card_recognition_service.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>
#include <QTimer>

#include <limits>

namespace tessavane {

void DesktopScanImportViewModel::cancelActiveScanProcessing()
{
    advanceQueueEpoch();
    if (m_processingTask) {
        m_processingTask->cancel();
    }
    if (m_enrichmentTask) {
        m_enrichmentTask->cancel();
    }
    const auto generation = m_reviewLoad.generation == std::numeric_limits<std::uint64_t>::max()
                                ? std::uint64_t{0}
                                : m_reviewLoad.generation + 1;
    setReviewLoad({.generation = generation, .isLoading = false});
    setReviewDisplayJPEG(std::nullopt);
    setEditSourceJPEG(std::nullopt);
    setPendingScanAttachment(std::nullopt);
    setCreateCardDraft(std::nullopt);
    for (auto& held : m_jobs) {
        held.imageData = {};
        notifyJobsChanged();
        if (held.result) {
            held.result = lightenedResult(*held.result);
            notifyJobsChanged();
        }
    }
    if (const auto decoded = m_dependencies.decodedImages.lock()) {
        decoded->setScannerTransientDomainsSuspended(true);
        decoded->removeDomain(MemoryImageDomain::scannerReview);
        decoded->removeDomain(MemoryImageDomain::recognitionCandidate);
    }
    // Runs after the page has gone; a model closed with its page by then releases nothing.
    QTimer::singleShot(0, this,
                       [this] { detached(releaseCancelledResources(), "release the cancelled scans' resources"); });
}

QCoro::Task<void> DesktopScanImportViewModel::releaseCancelledResources()
{
    const QPointer<DesktopScanImportViewModel> self(this);
    if (m_dependencies.scanQueue) {
        m_dependencies.scanQueue->releaseReconstructableResults();
    }
    if (auto scratch = std::dynamic_pointer_cast<ScannerScratchReleasing>(m_dependencies.recognition)) {
        auto releasing = onWorker([scratch] { scratch->releaseScannerScratch(); });
        co_await std::move(releasing);
        if (!self) {
            co_return;
        }
    }
    if (m_dependencies.memory) {
        // Participants that answer on this thread are asked from a worker, so the main thread stays free for them.
        auto reclaiming = onWorker([memory = m_dependencies.memory] { memory->reclaim(MemoryReclaimLevel::routine); });
        co_await std::move(reclaiming);
    }
}

QCoro::Task<void> DesktopScanImportViewModel::abandonCancelledCapture(std::optional<ScanHistoryRecord> created,
                                                                      bool createdThisAttempt)
{
    if (!created) {
        co_return;
    }
    const QPointer<DesktopScanImportViewModel> self(this);
    auto row = *created;
    try {
        auto reading = onWorker([persistence = m_persistence, id = row.id] { return persistence->scanRecord(id); });
        if (auto stored = co_await std::move(reading)) {
            row = std::move(*stored);
        }
    } catch (...) {
        // The row as this attempt knew it decides.
    }
    if (!self) {
        co_return;
    }
    if (row.collectionItemID || !createdThisAttempt || row.recognitionStatus == RecognitionStatus::confirmed) {
        co_return;
    }
    try {
        auto deleting = onWorker([persistence = m_persistence, row] { persistence->deleteScan(row); });
        co_await std::move(deleting);
    } catch (...) {
        // The job and the queue's state still go.
    }
    if (!self) {
        co_return;
    }
    if (m_dependencies.scanQueue) {
        m_dependencies.scanQueue->releaseTransientState(row.id);
    }
    const auto removed = std::erase_if(m_jobs, [&row](const DesktopScanJob& job) {
        return job.scanRecord && job.scanRecord->id.rawValue() == row.id.rawValue();
    });
    if (removed > 0) {
        notifyJobsChanged();
    }
}

} // namespace tessavane

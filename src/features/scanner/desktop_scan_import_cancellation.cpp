/*
 * Stops running scan work and drops the picture data held for the review. The synchronous part
 * cancels the tasks, clears the pending review state and empties the decoded image domains;
 * `releaseCancelledResources` follows from the event loop and does the slower releases on workers.
 * Cancelling comes first, so the state is cleared after both tasks have been told to stop.
 */
#include "features/scanner/desktop_scan_image_replacement.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/scan_queue_service.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/memory/memory_management_service.h"
#include "services/recognition/engine/card_recognition_service.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>
#include <QTimer>

namespace tessavane {

void DesktopScanImportViewModel::cancelActiveScanProcessing()
{
    // The epoch moves on before anything is cancelled, so the clearing below already runs under
    // the new epoch.
    advanceQueueEpoch();
    if (const auto& task = m_loop->task()) {
        task->cancel();
    }
    if (const auto& task = m_jobRetry->enrichmentTask()) {
        task->cancel();
    }
    m_review->supersedeReviewLoad();
    m_review->setReviewDisplayJPEG(std::nullopt);
    m_imageReplacement->setEditSourceJPEG(std::nullopt);
    m_confirmation->setPendingScanAttachment(std::nullopt);
    m_userCardCreation->setCreateCardDraft(std::nullopt);
    // Edited jobs stay in the queue and lose only their bytes: the image is emptied, and a result,
    // if there is one, is replaced by a copy without image bytes.
    for (auto& held : m_queue.edited()) {
        held.imageData = {};
        notifyJobsChanged();
        if (held.result) {
            held.result = ScanRecognitionOutcome::withoutImageBytes(*held.result);
            notifyJobsChanged();
        }
    }
    // The cache is held weakly, so this step is skipped once its owner has let it go.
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
    // The model can be destroyed while the worker runs, so `self` is checked before the members
    // are read again.
    const QPointer<DesktopScanImportViewModel> self(this);
    if (m_dependencies.scanQueue) {
        m_dependencies.scanQueue->releaseReconstructableResults();
    }
    // Only a recognition service that also implements `ScannerScratchReleasing` has scratch to
    // give back; for another the cast yields null and the step is skipped.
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

} // namespace tessavane

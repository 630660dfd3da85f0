#include "data/repositories/scan_repository.h"
#include "features/scanner/scan_folder_sweep.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/errors/app_error.h"
#include "foundation/memory/process_memory_footprint.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/scan_candidate_artwork_prefetch_gate.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>
#include <QThread>

#include <fmt/format.h>

namespace tessavane {
namespace {

std::optional<std::int64_t> scanQueueFootprint()
{
    const auto sample = ProcessMemoryFootprint::sample();
    return sample ? std::optional<std::int64_t>(sample->physicalFootprintBytes) : std::nullopt;
}

// Dispositions after which the scan has left the queue for good.
bool scanQueueDispositionEndsScan(ScanCommitDisposition disposition)
{
    switch (disposition) {
    case ScanCommitDisposition::quantityIncremented:
    case ScanCommitDisposition::collectionCardAdded:
    case ScanCommitDisposition::removed:
    case ScanCommitDisposition::cancelled:
        return true;
    case ScanCommitDisposition::retry:
    case ScanCommitDisposition::imageReplaced:
    case ScanCommitDisposition::failed:
        break;
    }
    return false;
}

} // namespace

QCoro::Task<void> ScanQueueService::recoverInterrupted()
{
    const QPointer<ScanQueueService> self(this);
    auto recovering = onWorker([persistence = m_persistence] {
        recoverScansThenSweepFolders(*persistence, [&persistence] { persistence->recoverInterruptedScans(); });
    });
    co_await std::move(recovering);
    if (!self) {
        co_return;
    }
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

void ScanQueueService::retry(const ScanID& scanID)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, scanID] { retry(scanID); }, Qt::QueuedConnection);
        return;
    }
    // Nobody awaits it: the page that asked may close meanwhile.
    detached(retryScan(scanID), "retry a stored scan");
}

QCoro::Task<void> ScanQueueService::retryScan(ScanID scanID)
{
    const QPointer<ScanQueueService> self(this);
    auto reading = readStoredRecord(scanID);
    const auto stored = co_await std::move(reading);
    if (!self || !stored) {
        co_return;
    }
    cancelInFlight(scanID);
    ScanCandidateArtworkPrefetchGate::shared().invalidate(scanID);
    auto releasing = onWorker([persistence = m_persistence, record = *stored] {
        try {
            return persistence->releaseCommittedFiles(record, ScanCommitDisposition::retry);
        } catch (...) {
            return record;
        }
    });
    const auto record = co_await std::move(releasing);
    if (!self) {
        co_return;
    }
    auto readingSource = onWorker([imageCache = m_persistence->imageCache(), record] {
        return ScanRecognitionSourceResolver::readSource(record, *imageCache);
    });
    auto source = co_await std::move(readingSource);
    if (!self) {
        co_return;
    }
    if (!source || !m_recognition) {
        m_errors.insert_or_assign(scanID, checkAndTryAgainText());
        raiseRevision();
        co_return;
    }
    startRecognition(scanID, std::move(source->data), record, ScanOriginalWritePolicy::preserveExisting,
                     m_sessionGeneration);
}

QCoro::Task<void> ScanQueueService::releaseAllTransientResources(ScanID scanID, ScanCommitDisposition disposition)
{
    const QPointer<ScanQueueService> self(this);
    releaseProcessingResources(scanID);
    m_results.erase(scanID);
    auto reading = readStoredRecord(scanID);
    const auto stored = co_await std::move(reading);
    if (!self) {
        co_return;
    }
    if (stored) {
        try {
            auto releasing = onWorker([persistence = m_persistence, record = *stored, disposition] {
                return persistence->releaseCommittedFiles(record, disposition);
            });
            const auto released = co_await std::move(releasing);
            if (!self) {
                co_return;
            }
            const auto item = std::find_if(m_items.begin(), m_items.end(),
                                           [&](const ScanQueueItem& entry) { return entry.record.id == scanID; });
            if (item != m_items.end()) {
                item->record = released;
            }
        } catch (...) {
            // The items keep their records; the next release decides again.
        }
        if (!self) {
            co_return;
        }
    }
    if (scanQueueDispositionEndsScan(disposition)) {
        removeItems(scanID);
        raiseRevision();
    }
}

void ScanQueueService::releaseTransientState(const ScanID& scanID)
{
    releaseProcessingResources(scanID);
    m_results.erase(scanID);
    m_errors.erase(scanID);
    m_progress.erase(scanID);
    const auto before = m_items.size();
    removeItems(scanID);
    if (m_items.size() != before) {
        raiseRevision();
    }
}

QCoro::Task<ScanQueueClearDiagnostics> ScanQueueService::clearPendingQueue()
{
    const QPointer<ScanQueueService> self(this);
    ScanQueueClearDiagnostics diagnostics;
    diagnostics.footprintBefore = scanQueueFootprint();
    diagnostics.itemsBefore = static_cast<std::int64_t>(m_items.size());
    const auto session = ++m_sessionGeneration;

    std::vector<ScanID> running;
    for (const auto& [scanID, handle] : m_tasks) {
        running.push_back(scanID);
    }
    for (const auto& scanID : running) {
        m_abandonedUncommittedIDs.insert(scanID);
        cancelInFlight(scanID);
    }
    diagnostics.tasksCancelled = static_cast<std::int64_t>(running.size());
    m_waitingStarts.clear();

    std::vector<ScanHistoryRecord> examined;
    if (!m_items.empty()) {
        for (const auto& item : m_items) {
            examined.push_back(item.record);
        }
    } else {
        try {
            auto reading =
                onWorker([persistence = m_persistence] { return persistence->pendingQueue(pendingReadLimit); });
            auto pending = co_await std::move(reading);
            for (auto& item : pending) {
                examined.push_back(std::move(item.record));
            }
        } catch (...) {
            examined.clear();
        }
        if (!self) {
            co_return diagnostics;
        }
    }

    for (const auto& queued : examined) {
        if (m_sessionGeneration != session) {
            break;
        }
        if (m_resolving.contains(queued.id)) {
            ++diagnostics.preserved;
            continue;
        }
        // One worker call per scan: its current row decides, and only a capture outside the collection goes.
        std::exception_ptr failure;
        bool deleted = false;
        try {
            auto examining = onWorker([persistence = m_persistence, scans = m_scans, queued] {
                std::optional<ScanHistoryRecord> stored;
                try {
                    stored = scans->scan(queued.id);
                } catch (...) {
                }
                const auto record = stored.value_or(queued);
                if (record.recognitionStatus == RecognitionStatus::confirmed || record.collectionItemID) {
                    return false;
                }
                persistence->deleteScan(record);
                return true;
            });
            deleted = co_await std::move(examining);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return diagnostics;
        }
        if (failure) {
            m_log.error("[ScanQueue] clear failed " + describeError(failure));
            ++diagnostics.preserved;
        } else if (deleted) {
            ++diagnostics.deleted;
        } else {
            ++diagnostics.preserved;
        }
    }

    if (m_sessionGeneration != session) {
        // A later clearing took over; it clears the memory and logs.
        diagnostics.itemsAfter = static_cast<std::int64_t>(m_items.size());
        diagnostics.payloadBytes = retainedImagePayloadBytes();
        diagnostics.footprintAfter = scanQueueFootprint();
        co_return diagnostics;
    }

    m_results.clear();
    m_errors.clear();
    m_progress.clear();
    m_items.clear();
    raiseRevision();
    if (const auto decoded = m_decodedImages.lock()) {
        diagnostics.decodedRemoved += decoded->removeDomain(MemoryImageDomain::scannerReview);
        diagnostics.decodedRemoved += decoded->removeDomain(MemoryImageDomain::recognitionCandidate);
        decoded->setScannerTransientDomainsSuspended(false);
    }
    auto* scratch = dynamic_cast<ScannerScratchReleasing*>(m_recognition.get());
    auto purging = onWorker([imageCache = m_persistence->imageCache(), recognition = m_recognition, scratch] {
        const auto purged = imageCache->purgeScanCompressedMemory();
        if (scratch != nullptr) {
            scratch->releaseScannerScratch();
        }
        return purged;
    });
    diagnostics.compressedScanPurged = co_await std::move(purging);
    if (!self) {
        co_return diagnostics;
    }
    ScanCandidateArtworkPrefetchGate::shared().invalidateAll();
    m_log.info(fmt::format("[ScanQueue] clear-queue before={} deleted={} preserved={} tasks={} decoded={} "
                           "compressedScan={} payloadBytes={}",
                           diagnostics.itemsBefore, diagnostics.deleted, diagnostics.preserved,
                           diagnostics.tasksCancelled, diagnostics.decodedRemoved, diagnostics.compressedScanPurged,
                           retainedImagePayloadBytes()));
    diagnostics.itemsAfter = static_cast<std::int64_t>(m_items.size());
    diagnostics.payloadBytes = retainedImagePayloadBytes();
    diagnostics.footprintAfter = scanQueueFootprint();
    co_return diagnostics;
}

} // namespace tessavane

#include "data/repositories/scan_repository.h"
#include "features/scanner/scan_queue_service.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/scan_candidate_artwork_prefetch_gate.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <fmt/format.h>

namespace tessavane {

void ScanQueueService::cancelInFlight(const ScanID& scanID)
{
    raiseGeneration(scanID);
    if (const auto running = m_tasks.find(scanID); running != m_tasks.end()) {
        running->second->cancel();
        m_tasks.erase(running);
        publishActivity();
    }
    removeWaitingStarts(scanID);
    m_progress.erase(scanID);
}

void ScanQueueService::cancelAllInFlight()
{
    std::vector<ScanID> running;
    for (const auto& [scanID, handle] : m_tasks) {
        running.push_back(scanID);
    }
    for (const auto& scanID : running) {
        cancelInFlight(scanID);
    }
    m_waitingStarts.clear();
    m_resolving.clear();
    m_results.clear();
    m_errors.clear();
    m_items.clear();
    raiseRevision();
    ScanCandidateArtworkPrefetchGate::shared().invalidateAll();
}

void ScanQueueService::releaseProcessingResources(const ScanID& scanID)
{
    cancelInFlight(scanID);
    if (auto held = m_results.find(scanID); held != m_results.end()) {
        held->second = ScanRecognitionOutcome::withoutImageBytes(std::move(held->second));
    }
    m_errors.erase(scanID);
    m_progress.erase(scanID);
    if (const auto decoded = m_decodedImages.lock()) {
        decoded->removeKeys("Images/Scans/" + scanID.rawValue());
    }
    ScanCandidateArtworkPrefetchGate::shared().invalidate(scanID);
}

bool ScanQueueService::shouldTreatAsAbandoned(const ScanID& scanID, std::int64_t token, const RunHandle& handle) const
{
    return m_abandonedUncommittedIDs.contains(scanID) || generation(scanID) != token ||
           handle.cancellation.isCancelled();
}

QCoro::Task<std::optional<ScanHistoryRecord>> ScanQueueService::readStoredRecord(ScanID scanID)
{
    try {
        auto reading = onWorker([scans = m_scans, scanID] { return scans->scan(scanID); });
        co_return co_await std::move(reading);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> ScanQueueService::handleRecognitionCancellation(ScanID scanID, std::int64_t token,
                                                                  ScanHistoryRecord record,
                                                                  std::optional<CommittedScanAssignment> committed)
{
    const QPointer<ScanQueueService> self(this);
    if (!committed) {
        if (m_abandonedUncommittedIDs.contains(scanID)) {
            auto discarding = discardUncommittedCapture(scanID, record);
            co_await std::move(discarding);
            co_return;
        }
        if (generation(scanID) == token) {
            m_progress.erase(scanID);
        }
        co_return;
    }
    // A scan already in the collection gets its assignment back and loses only what the retry would drop; each step's
    // failure is ignored.
    auto restoring = onWorker([persistence = m_persistence, record, assignment = *committed] {
        auto current = record;
        try {
            current = persistence->reapplyCommittedAssignment(record, assignment);
        } catch (...) {
        }
        try {
            persistence->releaseCommittedFiles(current, ScanCommitDisposition::retry);
        } catch (...) {
        }
    });
    co_await std::move(restoring);
    if (self && generation(scanID) == token) {
        m_progress.erase(scanID);
    }
}

QCoro::Task<void> ScanQueueService::discardUncommittedCapture(ScanID scanID, std::optional<ScanHistoryRecord> fallback)
{
    const QPointer<ScanQueueService> self(this);
    auto reading = readStoredRecord(scanID);
    const auto stored = co_await std::move(reading);
    if (!self) {
        co_return;
    }
    auto checking = captureIsCommitted(stored);
    const bool committed = co_await std::move(checking);
    if (!self || committed) {
        co_return;
    }
    if (const auto doomed = stored ? stored : fallback) {
        auto deleting = onWorker([persistence = m_persistence, record = *doomed] {
            try {
                persistence->deleteScan(record);
            } catch (...) {
            }
        });
        co_await std::move(deleting);
        if (!self) {
            co_return;
        }
    }
    m_results.erase(scanID);
    m_errors.erase(scanID);
    m_progress.erase(scanID);
    removeItems(scanID);
    raiseRevision();
}

std::int64_t ScanQueueService::releaseReconstructableResults()
{
    std::int64_t released = 0;
    for (auto entry = m_results.begin(); entry != m_results.end();) {
        if (m_tasks.contains(entry->first)) {
            ++entry;
            continue;
        }
        entry = m_results.erase(entry);
        ++released;
    }
    if (released > 0) {
        raiseRevision();
    }
    return released;
}

QCoro::Task<MemoryPressureCleanupReport> ScanQueueService::handleMemoryPressure(MemoryPressureEvent event)
{
    const QPointer<ScanQueueService> self(this);
    m_memoryPolicy = event.policy;
    std::int64_t released = 0;
    if (event.level != MemoryPressureLevel::normal) {
        released += releaseReconstructableResults();
        ScanCandidateArtworkPrefetchGate::shared().invalidateAll();
        if (const auto decoded = m_decodedImages.lock()) {
            released += decoded->removeDomain(MemoryImageDomain::recognitionCandidate);
            released += decoded->removeDomain(MemoryImageDomain::scannerReview);
        }
        auto* scratch = dynamic_cast<ScannerScratchReleasing*>(m_recognition.get());
        auto purging = onWorker([imageCache = m_persistence->imageCache(), recognition = m_recognition, scratch] {
            const auto purged = imageCache->purgeScanCompressedMemory();
            if (scratch != nullptr) {
                scratch->releaseScannerScratch();
            }
            return purged;
        });
        released += co_await std::move(purging);
        if (!self) {
            co_return MemoryPressureCleanupReport{std::string(participantID), released, 0, {}};
        }
    }
    pumpWaitingStarts();
    co_return MemoryPressureCleanupReport{
        std::string(participantID), released, 0,
        fmt::format("results-dropped={} in-flight={} pending={} decodedHolders={} max={}", released,
                    recognitionsInFlight(), m_items.size(), itemsHoldingDecodedImages(),
                    m_memoryPolicy.recognitionMaxInFlight)};
}

} // namespace tessavane

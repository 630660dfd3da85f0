#pragma once

#include "features/collection_item/scan_queue_commit_handling.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_pressure_participating.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/scan_history_record.h"
#include "models/scanning/committed_scan_assignment.h"
#include "models/scanning/scan_commit_disposition.h"
#include "models/scanning/scan_queue_records.h"
#include "services/card_details/card_details_later_services.h"
#include "services/recognition/engine/card_recognition_service.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_source_resolver.h"

#include <QCoroTask>
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

class DecodedImageMemoryCache;
class ImageCacheManager;
class TimerSource;
class ScanCandidateArtworkPrefetching;
class ScanRepository;
class ScanQueueMemoryParticipant;

// What one clearing of the pending queue did.
struct ScanQueueClearDiagnostics {
    std::int64_t itemsBefore = 0;
    std::int64_t itemsAfter = 0;
    std::int64_t tasksCancelled = 0;
    std::int64_t deleted = 0;
    std::int64_t preserved = 0;
    std::int64_t decodedRemoved = 0;
    std::int64_t compressedScanPurged = 0;
    std::int64_t payloadBytes = 0;
    std::optional<std::int64_t> footprintBefore;
    std::optional<std::int64_t> footprintAfter;

    friend bool operator==(const ScanQueueClearDiagnostics&, const ScanQueueClearDiagnostics&) = default;
};

// The queue's figures for readers on other threads (the memory diagnostics), as of its last change.
class ScanQueueActivity {
public:
    std::int64_t recognitionsInFlight() const { return m_inFlight.load(std::memory_order_relaxed); }
    std::int64_t pendingScans() const { return m_pending.load(std::memory_order_relaxed); }

private:
    friend class ScanQueueService;
    std::atomic<std::int64_t> m_inFlight{0};
    std::atomic<std::int64_t> m_pending{0};
};

// The recognition queue of stored scans, one per process. Runs the recognition engine over a scan on a worker
// (extraction, its save, then enrichment when the engine offers the two stages; else one call), each stage under a
// 45-second deadline, stores the result with the scan, releases the files the retention setting does not keep, and
// publishes progress, results and errors. At most the memory policy's `recognitionMaxInFlight` runs at once; later
// starts wait, first in first out, and read their image from disk when admitted.
//
// Main thread only; every wait is a worker call that resumes here. Staleness is decided by numbers: a per-scan
// generation raised by every start and cancellation, and a session number raised by clearing the queue. A run writes
// the scan row, releases files and publishes only while both still match and it is not cancelled or abandoned. No
// operation throws to its caller: a failure the user must act on becomes the scan's error text.
class ScanQueueService final : public QObject, public ScanQueueCommitHandling, public ScanRecognitionRetrying {
    Q_OBJECT

public:
    using Bytes = std::vector<std::uint8_t>;
    using Clock = std::chrono::steady_clock;

    static constexpr std::string_view participantID = "scan-queue";
    static constexpr std::int64_t pendingReadLimit = 10'000;

    struct Collaborators {
        std::shared_ptr<ScanPersistenceService> persistence;
        // None: nothing can be recognised, and a retry ends with the scan's error text.
        std::shared_ptr<CardRecognitionService> recognition;
        // Reads a scan's current row.
        std::shared_ptr<ScanRepository> scans;
        // None: no candidate artwork is loaded ahead.
        std::shared_ptr<ScanCandidateArtworkPrefetching> artworkPrefetcher;
        // Held weakly; emptied of scan images on release and under pressure.
        std::weak_ptr<DecodedImageMemoryCache> decodedImages;
        // Runs the stage deadlines; Qt timers when none.
        std::shared_ptr<TimerSource> timers;
    };

    explicit ScanQueueService(Collaborators collaborators, QObject* parent = nullptr);
    ~ScanQueueService() override;
    ScanQueueService(const ScanQueueService&) = delete;
    ScanQueueService& operator=(const ScanQueueService&) = delete;

    // ---- Observable state (scan_queue_service.cpp); `revisionChanged` follows every change ----

    const std::vector<ScanQueueItem>& items() const { return m_items; }
    // The stage of a scan whose recognition waits or runs.
    const std::unordered_map<ScanID, ScanProgressStage>& progressByID() const { return m_progress; }
    // The latest result of a scan, without image bytes once published or released.
    const std::unordered_map<ScanID, CardRecognitionResult>& resultsByID() const { return m_results; }
    // The user-facing text of a scan whose recognition could not run or failed.
    const std::unordered_map<ScanID, std::string>& errorsByID() const { return m_errors; }
    std::int64_t revision() const { return m_revision; }
    // Admitted runs not yet ended: the recognitions in flight.
    std::int64_t recognitionsInFlight() const { return static_cast<std::int64_t>(m_tasks.size()); }
    std::int64_t waitingStartCount() const { return static_cast<std::int64_t>(m_waitingStarts.size()); }
    const MemoryConcurrencyPolicy& memoryPolicy() const { return m_memoryPolicy; }
    // Results still holding image bytes, and the bytes they hold.
    std::int64_t itemsHoldingDecodedImages() const;
    std::int64_t retainedImagePayloadBytes() const;

    std::shared_ptr<const ScanQueueActivity> activity() const { return m_activity; }

    // The memory participant "scan-queue" for the memory service: answers on this service's thread and with an
    // empty report once the service is gone.
    std::shared_ptr<MemoryPressureParticipating> memoryParticipant() const;

    // ---- Admission (scan_queue_service.cpp) ----

    // Reloads `items` from the stored pending scans; empty when they cannot be read.
    QCoro::Task<void> refresh() override;
    // False when a resolution of the scan (commit, user-created card) is already under way.
    bool beginResolve(const ScanID& scanID);
    void endResolve(const ScanID& scanID);
    // Whether the scan has a committed assignment; false without a record.
    QCoro::Task<bool> captureIsCommitted(std::optional<ScanHistoryRecord> record);

    // ---- Cancellation and memory pressure (scan_queue_cancellation.cpp) ----

    void cancelInFlight(const ScanID& scanID);
    void cancelAllInFlight();
    // Cancels the scan's run and drops its result's image bytes, its error and its progress.
    void releaseProcessingResources(const ScanID& scanID);
    // Drops the results of scans not in flight (they can be rebuilt from the row); returns how many.
    std::int64_t releaseReconstructableResults();
    // Adopts the event's policy; above normal also drops what can be rebuilt. Then admits waiting starts.
    QCoro::Task<MemoryPressureCleanupReport> handleMemoryPressure(MemoryPressureEvent event);

    // ---- Maintenance (scan_queue_maintenance.cpp) ----

    // Settles the rows an interruption left in "processing", sweeps folders without rows, then reloads.
    QCoro::Task<void> recoverInterrupted();
    // Recognises a stored scan again from its original, or the linked copy's photo when that is gone.
    QCoro::Task<void> retryScan(ScanID scanID);
    // The card page's entry: starts retryScan without waiting.
    void retry(const ScanID& scanID) override;
    QCoro::Task<void> releaseAllTransientResources(ScanID scanID, ScanCommitDisposition disposition) override;
    // Forgets the scan's in-memory state; touches no row and no file.
    void releaseTransientState(const ScanID& scanID);
    // Deletes every queued scan that is neither in the collection nor being resolved, and empties the queue.
    QCoro::Task<ScanQueueClearDiagnostics> clearPendingQueue();

signals:
    void revisionChanged();

private:
    // An admitted run: its own cancellation and that of the stage it runs now.
    struct RunHandle {
        CancellationToken cancellation;
        CancellationToken stage;

        void cancel() const
        {
            cancellation.cancel();
            stage.cancel();
        }
    };
    struct WaitingStart {
        ScanID scanID;
        ScanHistoryRecord record;
        std::int64_t token = 0;
        ScanOriginalWritePolicy originalWrite = ScanOriginalWritePolicy::preserveExisting;
        std::int64_t session = 0;
    };
    // What a run carries from step to step.
    struct RunContext {
        ScanID scanID;
        std::int64_t token = 0;
        std::int64_t session = 0;
        ScanOriginalWritePolicy originalWrite = ScanOriginalWritePolicy::preserveExisting;
        std::shared_ptr<RunHandle> handle;
        ScanHistoryRecord record;
        std::optional<CommittedScanAssignment> committed;
        Clock::time_point startedAt;
    };

    void raiseRevision();
    void publishActivity();
    void setProgress(const ScanID& scanID, ScanProgressStage stage);
    std::int64_t raiseGeneration(const ScanID& scanID);
    std::optional<std::int64_t> generation(const ScanID& scanID) const;
    void removeWaitingStarts(const ScanID& scanID);
    void removeItems(const ScanID& scanID);
    std::string checkAndTryAgainText() const;

    void startRecognition(const ScanID& scanID, Bytes imageData, const ScanHistoryRecord& record,
                          ScanOriginalWritePolicy originalWrite, std::int64_t session);
    void launchRun(const ScanID& scanID, Bytes imageData, const ScanHistoryRecord& record, std::int64_t token,
                   ScanOriginalWritePolicy originalWrite, std::int64_t session);
    void pumpWaitingStarts();

    // ---- The run (scan_queue_run.cpp) ----
    QCoro::Task<void> runRecognition(RunContext context, Bytes imageData);
    QCoro::Task<CardRecognitionResult> runTwoStages(RunContext& context, ScanMetadataExtracting& extracting,
                                                    Bytes imageData);
    QCoro::Task<CardRecognitionResult> runOneStage(RunContext& context, Bytes imageData);
    QCoro::Task<void> completeRun(RunContext& context, CardRecognitionResult result);
    QCoro::Task<void> handleRunFailure(RunContext& context, std::exception_ptr failure);
    void exitRun(const RunContext& context);
    bool mayPersist(const RunContext& context) const;
    // Throws CancellationError when the run may no longer write.
    void ensureRecognitionMayPersist(const RunContext& context) const;
    void setRunProgress(const RunContext& context, ScanProgressStage stage);
    // A fresh token for the next stage, cancelled already when the run is.
    static CancellationToken beginStage(RunContext& context);
    void prefetchCandidateArtwork(const CardRecognitionResult& result, const ScanID& scanID) const;

    // ---- Cancellation (scan_queue_cancellation.cpp) ----
    bool shouldTreatAsAbandoned(const ScanID& scanID, std::int64_t token, const RunHandle& handle) const;
    QCoro::Task<void> handleRecognitionCancellation(ScanID scanID, std::int64_t token, ScanHistoryRecord record,
                                                    std::optional<CommittedScanAssignment> committed);
    QCoro::Task<void> discardUncommittedCapture(ScanID scanID, std::optional<ScanHistoryRecord> fallback);
    QCoro::Task<std::optional<ScanHistoryRecord>> readStoredRecord(ScanID scanID);

    std::vector<ScanQueueItem> m_items;
    std::unordered_map<ScanID, ScanProgressStage> m_progress;
    std::unordered_map<ScanID, CardRecognitionResult> m_results;
    std::unordered_map<ScanID, std::string> m_errors;
    std::int64_t m_revision = 0;

    std::shared_ptr<ScanPersistenceService> m_persistence;
    std::shared_ptr<CardRecognitionService> m_recognition;
    std::shared_ptr<ScanRepository> m_scans;
    std::shared_ptr<ScanCandidateArtworkPrefetching> m_artworkPrefetcher;
    std::weak_ptr<DecodedImageMemoryCache> m_decodedImages;
    std::shared_ptr<TimerSource> m_timers;

    std::unordered_map<ScanID, std::shared_ptr<RunHandle>> m_tasks;
    std::unordered_set<ScanID> m_resolving;
    std::unordered_map<ScanID, std::int64_t> m_generationByID;
    std::unordered_set<ScanID> m_abandonedUncommittedIDs;
    std::int64_t m_sessionGeneration = 0;
    MemoryConcurrencyPolicy m_memoryPolicy;
    std::deque<WaitingStart> m_waitingStarts;
    AppLogger m_log{AppLogCategory::recognition};
    std::shared_ptr<ScanQueueMemoryParticipant> m_participant;
    std::shared_ptr<ScanQueueActivity> m_activity = std::make_shared<ScanQueueActivity>();
};

} // namespace tessavane

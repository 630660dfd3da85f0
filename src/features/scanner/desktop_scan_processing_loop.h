#pragma once

#include "features/scanner/desktop_scan_job.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/wrapping_generation.h"
#include "foundation/ids/uuid.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/scan_classification_outcome.h"
#include "models/recognition/scan_history_record.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessavane {

class CardRecognitionService;
class DesktopScanJobQueue;
class TimerSource;
class ImageCacheManager;
class ScanMetadataExtracting;
class ScanPersistenceService;
class ScanIntakeStore;
class ScanQueueService;
struct ExtractedScanPayload;

// A running task of the scan import: cancelling it stops the work at its next check or wait.
struct DesktopScanTask {
    CancellationToken cancellation;
    // The stage running now; cancelled with the task, and by the stage's own time limit.
    CancellationToken stage;

    void cancel() const
    {
        cancellation.cancel();
        stage.cancel();
    }
    bool isCancelled() const { return cancellation.isCancelled(); }
    // A fresh token for the next stage, cancelled already when the task is.
    CancellationToken beginStage()
    {
        stage = CancellationToken();
        if (isCancelled()) {
            stage.cancel();
        }
        return stage;
    }
};

// The status a recognised job shows: only an automatic match of strong category is recognized.
DesktopScanJob::Status desktopScanJobStatus(ScanClassificationOutcome outcome, RecognitionMatchCategory category);
// The text a failed job shows.
std::string desktopScanErrorText(const std::exception_ptr& error);
// Why bytes given as a photo cannot be used: no picture (by its header, or cut short or damaged past it), or one too
// large to open; none for a picture that decodes.
std::optional<std::string> desktopScanUnusablePictureText(std::span<const std::uint8_t> image);
// What a scan that failed in an earlier run says once the queue is brought back: the reason its stored photo
// cannot be used, else the failure its row's notes ("failed:" stage ":" description) record, in the words a
// failing job shows.
std::string desktopScanRestoredFailureText(const std::optional<std::string>& notes,
                                           const std::optional<std::vector<std::uint8_t>>& storedPhoto);

// What the processing loop tells the model around it.
class DesktopScanProcessingHost {
public:
    virtual ~DesktopScanProcessingHost() = default;
    // A run begins.
    virtual void processingRunBegan() = 0;
    // The job now holds its (lightened) result: the model follows it (artwork ahead, the review's hints, the empty
    // catalog warning).
    virtual void recognitionApplied(const UUID& id, const std::optional<ScanID>& scanID,
                                    const CardRecognitionResult& result) = 0;
    // The job's stored row changed: its review picture is loaded again when it is the selected job.
    virtual QCoro::Task<void> reloadReviewPicture(UUID id) = 0;
};

// The scan import's processing loop: queued jobs are recognised one at a time, newest first, each through its row
// (begun when it has none), extraction then enrichment (or one stage for a one-stage engine) under their time
// limits, the completed row and the job's final status. A job removed meanwhile, a cancelled run or a queue reset
// (the epoch) leave no row behind that the run began. Main thread only.
class DesktopScanProcessingLoop final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<ScanPersistenceService> persistence;
        // None: every job fails.
        std::shared_ptr<CardRecognitionService> recognition;
        std::shared_ptr<TimerSource> timers;
        std::shared_ptr<ImageCacheManager> imageCache;
        // The stored-scan queue, told when a cancelled capture goes.
        std::shared_ptr<ScanQueueService> scanQueue;
        // The taken-in photos; none: a job's photo is not kept beyond its row.
        std::shared_ptr<ScanIntakeStore> intake;
    };

    DesktopScanProcessingLoop(DesktopScanJobQueue& queue, Services services, DesktopScanProcessingHost& host,
                              QObject* parent = nullptr);

    bool isProcessing() const { return m_isProcessing; }
    // The task of the run started or about to start; null between runs.
    const std::shared_ptr<DesktopScanTask>& task() const { return m_task; }
    // The one starter of the loop: a new task only when none runs; the run starts on a later turn of the event loop.
    void schedule();
    // Deletes the row begun in a cancelled attempt unless the capture was committed meanwhile, and the job that
    // shows it. Never throws.
    QCoro::Task<void> abandonCancelledCapture(std::optional<ScanHistoryRecord> created, bool createdThisAttempt);

Q_SIGNALS:
    void isProcessingChanged();
    void taskChanged();

private:
    using Bytes = DesktopScanJob::Bytes;

    // What the loop holds for the job in hand; never read across jobs.
    struct Attempt {
        UUID jobID;
        WrappingGeneration epoch;
        std::shared_ptr<const Bytes> imageData;
        // The job had no row when taken, so this attempt begins it.
        bool createdThisAttempt = false;
        // Set once the row begun here is known to belong to the current queue; what an abandonment undoes.
        std::optional<ScanHistoryRecord> createdRow;
        // The row the job had, or the one begun here, as it stood when the attempt started.
        std::optional<ScanHistoryRecord> row;
    };
    // What a recognition stage hands back: the full result and the 160 px preview of the job's image.
    struct Output {
        CardRecognitionResult result;
        Bytes preview;
    };
    enum class AttemptEnd {
        nextJob,
        nextJobAtOnce,
        endRun,
    };

    void setIsProcessing(bool processing);
    void setTask(std::shared_ptr<DesktopScanTask> task);
    QCoro::Task<void> run();
    QCoro::Task<AttemptEnd> process(std::shared_ptr<DesktopScanTask> task,
                                    std::shared_ptr<CardRecognitionService> recognition, UUID jobID);
    QCoro::Task<void> loadImage(Attempt& attempt);
    // Begins the job's row when it has none; false when the queue was reset or the task cancelled meanwhile (the
    // new row is then deleted again).
    QCoro::Task<bool> openRow(Attempt& attempt, const DesktopScanTask& task);
    // Extraction: stores the images, texts and draft with the row and moves the job to `matching`.
    QCoro::Task<std::shared_ptr<ExtractedScanPayload>> extract(Attempt& attempt, DesktopScanTask& task,
                                                               std::shared_ptr<ScanMetadataExtracting> engine);
    QCoro::Task<Output> enrich(DesktopScanTask& task, std::shared_ptr<ScanMetadataExtracting> engine,
                               std::shared_ptr<ExtractedScanPayload> payload, std::shared_ptr<const Bytes> imageData);
    QCoro::Task<Output> recognizeInOneStage(DesktopScanTask& task, std::shared_ptr<CardRecognitionService> engine,
                                            std::shared_ptr<const Bytes> imageData);
    // Result handling and completion of the row; endRun or nextJobAtOnce when the job went away.
    QCoro::Task<AttemptEnd> complete(Attempt& attempt, const DesktopScanTask& task, Output output);
    // The job's lightened result and new preview, then the host; false when the job is gone.
    bool applyRecognition(const UUID& id, const std::optional<ScanID>& scanID, const CardRecognitionResult& result,
                          const Bytes& preview);
    // Releases the completed row's recognition files, stores the row in the job, reloads the selected job's review
    // picture and sets the job's final status. Throws what the release throws.
    QCoro::Task<void> closeRecognized(UUID id, ScanHistoryRecord completed, ScanClassificationOutcome outcome,
                                      RecognitionMatchCategory category);
    // A failed job: `pendingEnrichment` with a stored draft, else `failed`; its row marked failed. Never throws.
    // False when the job is gone.
    // The job's picture, when the attempt read it, words a refusal of the picture itself.
    QCoro::Task<bool> fail(UUID id, std::exception_ptr error, std::shared_ptr<const Bytes> image);
    void endRun(const std::shared_ptr<DesktopScanTask>& task);

    DesktopScanJobQueue& m_queue;
    Services m_services;
    DesktopScanProcessingHost& m_host;
    bool m_isProcessing = false;
    std::shared_ptr<DesktopScanTask> m_task;
};

} // namespace tessavane

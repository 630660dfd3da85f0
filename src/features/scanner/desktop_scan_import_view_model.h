#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "features/scanner/desktop_scan_job.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_processing_loop.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/scan_match_choice.h"
#include "models/collection/collection_commit.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/scan_classification_outcome.h"
#include "models/recognition/scan_history_record.h"
#include "models/scanning/user_created_card_draft.h"
#include "services/collection/collection_item_photo_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QAbstractItemModel;

namespace tessavane {

class AddToCollectionViewModel;
class CardPriceRefreshing;
class CardRecognitionService;
class CatalogMatchSearchModel;
class DecodedImageMemoryCache;
class TimerSource;
class ImageCacheManager;
class MemoryManagementService;
class ScanCandidateArtworkPrefetching;
class ScanCaptureCommitGate;
class ScanMetadataExtracting;
struct ExtractedScanPayload;
class ScanMatchComparisonState;
class ScanIntakeStore;
class ScanPersistenceService;
class ScanQueueService;
class ScanStore;
class SearchRepository;
class SQLiteCardRepository;
class SQLiteDatabase;
class UserActionFeedbackCenter;
struct UserCreatedCardService;

// What the scan import model reaches of the application's services; built by the container, which outlives the
// model.
struct DesktopScanImportDependencies {
    std::shared_ptr<SQLiteDatabase> database;
    // The repository facade: settings, image, catalog-ingest and card repositories.
    std::shared_ptr<SQLiteCardRepository> store;
    // Scan rows.
    std::shared_ptr<ScanStore> scans;
    // The catalog search of the review panel.
    std::shared_ptr<SearchRepository> search;
    std::shared_ptr<ImageCacheManager> imageCache;
    // The stored-scan queue; its resolving set and transient state are shared with this model.
    std::shared_ptr<ScanQueueService> scanQueue;
    // None: nothing can be recognised and every job fails. Two stages when it is a ScanMetadataExtracting.
    std::shared_ptr<CardRecognitionService> recognition;
    // None: no candidate artwork is loaded ahead.
    std::shared_ptr<ScanCandidateArtworkPrefetching> artworkPrefetcher;
    std::weak_ptr<DecodedImageMemoryCache> decodedImages;
    // None: no memory is reclaimed after a cancellation.
    std::shared_ptr<MemoryManagementService> memory;
    // What the add-to-collection form reaches.
    CollectionItemModelServices collectionItems;
    // The same refresh the card page holds.
    std::shared_ptr<CardPriceRefreshing> priceRefresh;
    // One commit per captured photo; ScanCaptureCommitGate::shared() when null.
    ScanCaptureCommitGate* commitGate = nullptr;
    // Runs the 45-second stage limits and the search pause; Qt timers when none.
    std::shared_ptr<TimerSource> timers;
};

// The model behind the desktop scan import page: dropped files, dropped image data and camera stills become scan
// jobs, recognised one at a time, newest first (extraction then enrichment, 45 seconds each); the user steps through
// the reviewable jobs, confirms a match and hands it to the add-to-collection form, retries, removes, clears, re-runs
// enrichment, replaces an image or makes a card of their own from an unmatched scan.
//
// Main thread only. Every wait resumes on the main thread and finds its job again by identifier afterwards. Each
// observable property has its own change signal, emitted only on a real change, except `jobs`, `pendingAddModel` and
// `feedback`, which notify on every write; a change of one job's field notifies `jobs`.
class DesktopScanImportViewModel final : public QObject {
    Q_OBJECT

public:
    using Bytes = std::vector<std::uint8_t>;

    explicit DesktopScanImportViewModel(DesktopScanImportDependencies dependencies, QObject* parent = nullptr);
    ~DesktopScanImportViewModel() override;
    DesktopScanImportViewModel(const DesktopScanImportViewModel&) = delete;
    DesktopScanImportViewModel& operator=(const DesktopScanImportViewModel&) = delete;

    // ---- State (desktop_scan_import_view_model.cpp) ----

    const std::vector<DesktopScanJob>& jobs() const { return m_queue.jobs(); }
    void setJobs(std::vector<DesktopScanJob> jobs);
    // The jobs as rows for the queue panel; follows `jobs`.
    QAbstractItemModel* jobsModel() const;
    const std::optional<UUID>& selectedID() const { return m_review->selectedID(); }
    void setSelectedID(std::optional<UUID> id);
    const std::optional<CatalogCardDetail>& showAdd() const { return m_review->showAdd(); }
    void setShowAdd(std::optional<CatalogCardDetail> detail);
    const std::optional<CollectionScanAttachment>& pendingScanAttachment() const
    {
        return m_review->pendingScanAttachment();
    }
    void setPendingScanAttachment(std::optional<CollectionScanAttachment> attachment);
    const std::optional<Bytes>& reviewDisplayJPEG() const { return m_review->reviewDisplayJPEG(); }
    void setReviewDisplayJPEG(std::optional<Bytes> jpeg);
    const std::optional<Bytes>& editSourceJPEG() const { return m_editSourceJPEG; }
    void setEditSourceJPEG(std::optional<Bytes> jpeg);
    const std::optional<UUID>& pendingAddJobID() const { return m_review->pendingAddJobID(); }
    void setPendingAddJobID(std::optional<UUID> id);
    CollectionCommitMode pendingCommitMode() const { return m_review->pendingCommitMode(); }
    void setPendingCommitMode(CollectionCommitMode mode);
    // Owned by this model while set.
    AddToCollectionViewModel* pendingAddModel() const { return m_review->pendingAddModel(); }
    void setPendingAddModel(std::unique_ptr<AddToCollectionViewModel> model);
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    bool catalogEmpty() const { return m_catalogEmpty; }
    void setCatalogEmpty(bool empty);
    const std::optional<std::string>& invalidDropMessage() const { return m_invalidDropMessage; }
    void setInvalidDropMessage(std::optional<std::string> message);
    // What the launch took up again of the photos an earlier run left unfinished; none when nothing.
    const std::optional<std::string>& resumedMessage() const { return m_resumedMessage; }
    void setResumedMessage(std::optional<std::string> message);
    std::int64_t reviewIndex() const { return m_review->reviewIndex(); }
    void setReviewIndex(std::int64_t index);
    DesktopScanWorkspaceMode workspaceMode() const { return m_review->workspaceMode(); }
    void setWorkspaceMode(DesktopScanWorkspaceMode mode);
    const std::optional<UserCreatedCardDraft>& createCardDraft() const { return m_createCardDraft; }
    void setCreateCardDraft(std::optional<UserCreatedCardDraft> draft);
    bool showCreateCard() const { return m_showCreateCard; }
    void setShowCreateCard(bool show);
    std::int64_t sessionCompletedCount() const { return m_review->sessionCompletedCount(); }
    void setSessionCompletedCount(std::int64_t count);
    const std::optional<DesktopScanQueueReveal>& queueReveal() const { return m_review->queueReveal(); }
    void setQueueReveal(std::optional<DesktopScanQueueReveal> reveal);
    // Held weakly: gone, nothing is shown or logged.
    UserActionFeedbackCenter* feedback() const;
    void setFeedback(UserActionFeedbackCenter* feedback);
    CatalogMatchSearchModel& catalogSearch() const { return *m_catalogSearch; }
    ScanMatchComparisonState& matchComparison() const { return *m_matchComparison; }

    // Read-only views of the model's own working state.
    const DesktopReviewLoadCoordinator& reviewLoad() const { return m_review->reviewLoad(); }
    bool isProcessing() const { return m_loop->isProcessing(); }
    bool hasProcessingTask() const { return m_loop->task() != nullptr; }
    bool hasEnrichmentTask() const { return m_enrichmentTask != nullptr; }
    bool isAdvancingAfterAdd() const { return m_review->isAdvancingAfterAdd(); }
    bool isConfirmingMatch() const { return m_review->isConfirmingMatch(); }
    std::uint64_t queueRevealGeneration() const { return m_review->queueRevealGeneration().value(); }
    std::uint64_t queueEpoch() const { return m_queue.epoch().value(); }
    const std::unordered_set<UUID>& committedJobIDs() const { return m_review->committedJobIDs(); }
    const std::unordered_set<UUID>& committingJobIDs() const { return m_review->committingJobIDs(); }

    // Recognized, review and pendingEnrichment jobs.
    std::int64_t reviewCount() const { return m_queue.reviewCount(); }
    std::int64_t unidentifiedCount() const { return m_queue.unidentifiedCount(); }
    std::int64_t failedCount() const { return m_queue.failedCount(); }
    // Queued, processing and matching jobs.
    std::int64_t remainingCount() const { return m_queue.remainingCount(); }

    // The status a recognised job shows: only an automatic match of strong category is recognized.
    static DesktopScanJob::Status desktopStatus(ScanClassificationOutcome outcome, RecognitionMatchCategory category);

    // ---- Intake (desktop_scan_import_intake.cpp) ----

    // Accepted image files become queued jobs, newest first; refused files set the drop message. Always schedules
    // processing.
    void enqueue(const std::vector<std::filesystem::path>& urls);
    // Image bytes without a file (a camera still, dropped image data); returns the job's identifier, also when the
    // capture is already in the list.
    UUID enqueue(const Bytes& data, const std::string& name, const std::optional<UUID>& captureID);
    // Brings back the scans an earlier run left unfinished; reports no failure.
    QCoro::Task<void> loadPersistedQueue();

    // ---- Review (desktop_scan_review_flow.cpp) ----

    const DesktopScanJob* selected() const;
    std::vector<DesktopScanJob> reviewable() const;
    std::optional<DesktopScanReviewNavigation> reviewNavigation() const;
    bool reviewActionsDisabled() const;
    bool needsMatchChoice() const;
    void select(const UUID& id);
    void selectReviewable(std::int64_t offset);
    void applySelection(const UUID& id);
    void syncCatalogSearch(const std::optional<UUID>& id);
    void clearReviewSelection();
    void focusNewestActive();
    void revealQueueItem(const UUID& id);
    void releaseCompletedJobFromActiveQueue(const UUID& jobID, const std::optional<ScanID>& scanID);
    QCoro::Task<void> loadReviewDisplay(UUID id, std::uint64_t generation);
    std::optional<std::filesystem::path> reviewFileURL(const DesktopScanJob& job) const;

    // ---- Confirmation and hand-off (desktop_scan_review_flow.cpp) ----

    QCoro::Task<void> confirm(ScanMatchChoice choice);
    QCoro::Task<void> confirmPrimary();
    QCoro::Task<void> handleAddSheetDismissed();

    // ---- Cancellation (desktop_scan_import_cancellation.cpp) ----

    // The page left the screen: stops processing and releases what the cancelled scans held.
    void cancelActiveScanProcessing();

    // ---- Retry, removal and clearing (desktop_scan_import_retry.cpp) ----

    void retry(const UUID& id);
    void remove(const UUID& id);
    void clearQueue();
    QCoro::Task<void> retryEnrichment(UUID id);

    // ---- User-created card (desktop_scan_import_user_card.cpp) ----

    void prepareCreateCard();
    QCoro::Task<bool> saveUserCreatedCard(UserCreatedCardDraft draft);

    // ---- Image replacement (desktop_scan_import_image_replacement.cpp) ----

    QCoro::Task<void> loadEditSource();
    void replaceImage(const UUID& id, Bytes data);

Q_SIGNALS:
    void jobsChanged();
    void selectedIDChanged();
    void showAddChanged();
    void pendingScanAttachmentChanged();
    void reviewDisplayJPEGChanged();
    void editSourceJPEGChanged();
    void pendingAddJobIDChanged();
    void pendingCommitModeChanged();
    void pendingAddModelChanged();
    void dropTargetedChanged();
    void catalogEmptyChanged();
    void invalidDropMessageChanged();
    void resumedMessageChanged();
    void reviewIndexChanged();
    void workspaceModeChanged();
    void createCardDraftChanged();
    void showCreateCardChanged();
    void reviewLoadChanged();
    void sessionCompletedCountChanged();
    void queueRevealChanged();
    void feedbackChanged();
    void isProcessingChanged();
    void processingTaskChanged();
    void enrichmentTaskChanged();
    void isAdvancingAfterAddChanged();
    void isConfirmingMatchChanged();
    void queueRevealGenerationChanged();
    void queueEpochChanged();
    void committedJobIDsChanged();
    void committingJobIDsChanged();

private:
    // Tests reach the model's working state through it (tests/features/scanner/desktop_scan_import_test_access.h).
    friend struct DesktopScanImportTestAccess;
    using TaskHandle = DesktopScanTask;

    // What the processing loop tells the model (desktop_scan_import_view_model.cpp).
    class ProcessingHost;

    // ---- State (desktop_scan_import_view_model.cpp) ----

    // The first job with the identifier, or null.
    DesktopScanJob* job(const UUID& id) { return m_queue.find(id); }
    const DesktopScanJob* job(const UUID& id) const { return m_queue.find(id); }
    // Changes one job in place and notifies `jobs`; false when the job is gone.
    template <class Change> bool updateJob(const UUID& id, Change&& change)
    {
        return m_queue.update(id, std::forward<Change>(change));
    }
    void notifyJobsChanged();
    void setEnrichmentTask(std::shared_ptr<TaskHandle> task);
    // The one starter of the processing loop: a new task only when none runs.
    void scheduleQueueProcessing();
    void advanceQueueEpoch();
    // The feedback center and the logging of a failed user action; nothing without a center.
    void reportUserActionFailure(const std::exception_ptr& error, const std::string& operation,
                                 const std::string& titleKey);
    // After a recognition: artwork ahead, the selected job's search hints and suggestion, the catalog-empty flag.
    void followRecognition(const UUID& id, const std::optional<ScanID>& scanID, const CardRecognitionResult& result);

    // ---- Cancellation (desktop_scan_import_cancellation.cpp) ----

    // The release step that runs after `cancelActiveScanProcessing` returns.
    QCoro::Task<void> releaseCancelledResources();

    // ---- Intake (desktop_scan_import_intake.cpp) ----

    // The threads that make queue previews; the model's own, so a large drop never holds up the stage work.
    struct PreviewWorkers;
    // What the restore rebuilt off the main thread: the jobs, newest first, and the stored image of each.
    struct RestoredQueue;
    // A restored job whose result is rebuilt after the list is shown.
    struct RestoredJob;
    // The row such a job's result is rebuilt from, as the job held it when its batch began.
    struct RestoredResult;

    // Keeps a taken-in photo under the storage root before its job is listed; returns where the job reads it from
    // (the file itself when it could not be kept).
    std::filesystem::path keepTakenInFile(const UUID& id, const std::filesystem::path& file);
    void keepTakenInBytes(const UUID& id, const std::string& name, const Bytes& data);
    // Makes the job's 160 px preview off the main thread; it lands while the job is there without a preview.
    void startFilePreview(const UUID& id, std::filesystem::path file);
    void startDataPreview(const UUID& id, Bytes data);
    void receivePreview(const UUID& id, Bytes preview);
    // Writes every preview that arrived since the last pass as one change of `jobs`.
    void applyArrivedPreviews();
    // The restored jobs' previews, a batch of stored pictures per task.
    void startStoredPreviews(std::vector<std::pair<UUID, std::string>> relativePaths);
    // The stored queue as jobs, each row made a job as it is read, with the stored image of each. Throws what the
    // read throws.
    static void readRestoredJobs(ScanPersistenceService& persistence, RestoredQueue& restored);
    // Settles the photos kept since intake against their rows before the rows are recovered: a photo whose
    // recognition was cut off loses its half-made row, a photo whose job left the queue goes. Returns the photos
    // still to be recognised and, by job, the kept photo of every other.
    static void settleIntake(ScanPersistenceService& persistence, ScanIntakeStore& intake, RestoredQueue& restored);
    // Queues the kept photos that were never recognised, newest first, and says how many resumed.
    void resumeIntake(RestoredQueue& restored);
    // The restored jobs' results in batches, each landing as one change of `jobs` on a job still as restored.
    QCoro::Task<void> rebuildRestoredResults(std::vector<RestoredJob> pending);
    // The first job with each identifier.
    std::unordered_map<UUID, DesktopScanJob*> restoredJobsByID();
    // The rows of the batch's jobs still without a result and in their restored status.
    std::vector<RestoredResult> restoredRowsAwaitingResults(const std::vector<RestoredJob>& pending, std::size_t start,
                                                            std::size_t end);
    void applyRestoredResults(const std::vector<RestoredResult>& restored,
                              std::vector<std::optional<CardRecognitionResult>> results);

    // ---- Retry, user card, image replacement (desktop_scan_import_retry.cpp, desktop_scan_import_user_card.cpp,
    // desktop_scan_import_image_replacement.cpp) ----

    QCoro::Task<void> removePersisted(UUID id);
    // Cancels the task in the enrichment slot and puts a new one there.
    std::shared_ptr<TaskHandle> replaceEnrichmentTask();
    void startEnrichmentRetry(const UUID& id);
    // A cancelled or timed-out retry puts the job back to the status and result it had.
    QCoro::Task<void> retryEnrichment(UUID id, std::shared_ptr<TaskHandle> task);
    UserCreatedCardService userCardService() const;
    QCoro::Task<void> runImageReplacement(UUID id, ScanHistoryRecord row, Bytes optimized,
                                          std::shared_ptr<TaskHandle> task);

    DesktopScanImportDependencies m_dependencies;
    std::shared_ptr<ScanPersistenceService> m_persistence;
    std::shared_ptr<ScanIntakeStore> m_intake;
    std::unique_ptr<CatalogMatchSearchModel> m_catalogSearch;
    std::unique_ptr<ScanMatchComparisonState> m_matchComparison;
    // The jobs; every change notifies `jobs`.
    DesktopScanJobQueue m_queue;
    // The review and confirmation, whose state the model's properties show.
    std::unique_ptr<DesktopScanReviewFlow> m_review;
    std::unique_ptr<ProcessingHost> m_processingHost;
    std::unique_ptr<DesktopScanProcessingLoop> m_loop;
    std::unique_ptr<QAbstractItemModel> m_jobsModel;

    bool m_dropTargeted = false;
    bool m_catalogEmpty = false;
    std::optional<std::string> m_invalidDropMessage;
    std::optional<std::string> m_resumedMessage;
    std::optional<Bytes> m_editSourceJPEG;
    std::optional<UserCreatedCardDraft> m_createCardDraft;
    bool m_showCreateCard = false;
    QPointer<UserActionFeedbackCenter> m_feedback;
    std::shared_ptr<TaskHandle> m_enrichmentTask;

    std::shared_ptr<PreviewWorkers> m_previewWorkers;
    std::vector<std::pair<UUID, Bytes>> m_arrivedPreviews;
    bool m_previewPassPosted = false;
};

} // namespace tessavane

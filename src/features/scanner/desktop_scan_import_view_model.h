#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "features/scanner/desktop_scan_job.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_processing_loop.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "foundation/ids/uuid.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/scan_classification_outcome.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemModel;

namespace tessavane {

class AddToCollectionViewModel;
class CardPriceRefreshing;
class CardRecognitionService;
class CatalogMatchSearchModel;
class DecodedImageMemoryCache;
class DesktopScanImageReplacement;
class DesktopScanJobRetry;
class DesktopScanMatchConfirmation;
class DesktopScanPhotoIntake;
class DesktopScanUserCardCreation;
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
// enrichment, replaces an image or makes a card of their own from an unmatched scan. The model holds the jobs and
// owns one part per task of the page (review, match confirmation, intake, retry, user card, image replacement), each
// with its own properties; it removes, clears and cancels across them.
//
// Main thread only. Every wait resumes on the main thread and finds its job again by identifier afterwards. Each
// observable property has its own change signal, emitted only on a real change, except `jobs` and `feedback`, which
// notify on every write; a change of one job's field notifies `jobs`.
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
    bool catalogEmpty() const { return m_catalogEmpty; }
    void setCatalogEmpty(bool empty);
    // Held weakly: gone, nothing is shown or logged.
    UserActionFeedbackCenter* feedback() const;
    void setFeedback(UserActionFeedbackCenter* feedback);

    // ---- The page's parts, each with its own state and signals ----

    // The selected job, its picture and the workspace mode.
    DesktopScanReviewFlow& review() const { return *m_review; }
    // The confirmation of the selected job's match and the add-to-collection form it opens.
    DesktopScanMatchConfirmation& matchConfirmation() const { return *m_confirmation; }
    // Dropped files, dropped image data, camera stills and the restore of an earlier run's queue.
    DesktopScanPhotoIntake& photoIntake() const { return *m_photoIntake; }
    DesktopScanJobRetry& jobRetry() const { return *m_jobRetry; }
    DesktopScanUserCardCreation& userCardCreation() const { return *m_userCardCreation; }
    DesktopScanImageReplacement& imageReplacement() const { return *m_imageReplacement; }
    CatalogMatchSearchModel& catalogSearch() const { return *m_catalogSearch; }
    ScanMatchComparisonState& matchComparison() const { return *m_matchComparison; }

    // Read-only views of the model's own working state.
    bool isProcessing() const { return m_loop->isProcessing(); }
    bool hasProcessingTask() const { return m_loop->task() != nullptr; }
    std::uint64_t queueEpoch() const { return m_queue.epoch().value(); }

    // Recognized, review and pendingEnrichment jobs.
    std::int64_t reviewCount() const { return m_queue.reviewCount(); }
    std::int64_t unidentifiedCount() const { return m_queue.unidentifiedCount(); }
    std::int64_t failedCount() const { return m_queue.failedCount(); }
    // Queued, processing and matching jobs, and the dropped files still being taken in.
    std::int64_t remainingCount() const;

    // The status a recognised job shows: only an automatic match of strong category is recognized.
    static DesktopScanJob::Status desktopStatus(ScanClassificationOutcome outcome, RecognitionMatchCategory category);

    // ---- Removal, clearing and cancellation across the jobs (desktop_scan_import_view_model.cpp,
    // desktop_scan_import_cancellation.cpp) ----

    void remove(const UUID& id);
    void clearQueue();
    // The page left the screen: stops processing and releases what the cancelled scans held.
    void cancelActiveScanProcessing();

Q_SIGNALS:
    void jobsChanged();
    void catalogEmptyChanged();
    void feedbackChanged();
    void isProcessingChanged();
    void processingTaskChanged();
    void queueEpochChanged();

private:
    // Tests reach the model's working state through it (tests/features/scanner/desktop_scan_import_test_access.h).
    friend struct DesktopScanImportTestAccess;

    // What the processing loop tells the model (desktop_scan_import_view_model.cpp).
    class ProcessingHost;

    void notifyJobsChanged();
    // The one starter of the processing loop: a new task only when none runs.
    void scheduleQueueProcessing();
    void advanceQueueEpoch();
    // The feedback center and the logging of a failed user action; nothing without a center.
    void reportUserActionFailure(const std::exception_ptr& error, const std::string& operation,
                                 const std::string& titleKey);
    // After a recognition: artwork ahead, the selected job's search hints and suggestion, the catalog-empty flag.
    void followRecognition(const UUID& id, const std::optional<ScanID>& scanID, const CardRecognitionResult& result);
    QCoro::Task<void> removePersisted(UUID id);
    // The release step that runs after `cancelActiveScanProcessing` returns.
    QCoro::Task<void> releaseCancelledResources();

    DesktopScanImportDependencies m_dependencies;
    std::shared_ptr<ScanPersistenceService> m_persistence;
    std::shared_ptr<ScanIntakeStore> m_intake;
    std::unique_ptr<CatalogMatchSearchModel> m_catalogSearch;
    std::unique_ptr<ScanMatchComparisonState> m_matchComparison;
    // The jobs; every change notifies `jobs`.
    DesktopScanJobQueue m_queue;
    std::unique_ptr<DesktopScanReviewFlow> m_review;
    // Holds the review's actions while it runs, so it goes before the review.
    std::unique_ptr<DesktopScanMatchConfirmation> m_confirmation;
    std::unique_ptr<ProcessingHost> m_processingHost;
    std::unique_ptr<DesktopScanProcessingLoop> m_loop;
    std::unique_ptr<DesktopScanPhotoIntake> m_photoIntake;
    std::unique_ptr<DesktopScanJobRetry> m_jobRetry;
    std::unique_ptr<DesktopScanUserCardCreation> m_userCardCreation;
    std::unique_ptr<DesktopScanImageReplacement> m_imageReplacement;
    std::unique_ptr<QAbstractItemModel> m_jobsModel;

    bool m_catalogEmpty = false;
    QPointer<UserActionFeedbackCenter> m_feedback;
};

} // namespace tessavane

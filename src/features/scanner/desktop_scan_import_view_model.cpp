/*
 * Builds the scan import model's parts around one shared job queue and carries out the work that
 * crosses them: following a recognition, removing a job and clearing the page. The constructor
 * wires the parts in dependency order, handing each the queue by reference and the services it
 * needs. A recognition comes back from the processing loop through ProcessingHost into
 * followRecognition, which updates the review and the catalog-empty flag. Removal waits for a
 * worker and then finds its job again by identifier, while clearing empties everything in one
 * synchronous pass and leaves only the freeing and the stored queue for later.
 */
#include "features/scanner/desktop_scan_import_view_model.h"

#include "features/collection_item/add_to_collection_view_model.h"
#include "features/feedback/qt_timer_source.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_image_replacement.h"
#include "features/scanner/desktop_scan_job_list_model.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/localization/l10n.h"
#include "services/feedback/user_facing_failure.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_intake_store.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/thread_pool_start.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QAbstractItemModel>
#include <QFuture>
#include <QTimer>

#include <algorithm>

namespace tessavane {

// Being nested, it can call the model's private members, so the loop can report back without the
// model exposing followRecognition publicly. The model owns it and declares it before the loop, so
// the loop, which holds it by reference, is destroyed first.
class DesktopScanImportViewModel::ProcessingHost final : public DesktopScanProcessingHost {
public:
    explicit ProcessingHost(DesktopScanImportViewModel& model)
        : m_model(model)
    {
    }

    // Each run starts with the flag down; a result that carries the warning raises it again
    // through followRecognition.
    void processingRunBegan() override { m_model.setCatalogEmpty(false); }
    void recognitionApplied(const UUID& id, const std::optional<ScanID>& scanID,
                            const CardRecognitionResult& result) override
    {
        m_model.followRecognition(id, scanID, result);
    }
    QCoro::Task<void> reloadReviewPicture(UUID id) override { return m_model.m_review->reloadIfSelected(id); }

private:
    DesktopScanImportViewModel& m_model;
};

// The order of construction matters: the parts take references to the queue and to each other, so
// each one is made after those it is given. The header declares the members in the same order,
// which destroys dependents before what they refer to.
DesktopScanImportViewModel::DesktopScanImportViewModel(DesktopScanImportDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_queue([this] { notifyJobsChanged(); })
{
    // The fallback is filled in before any part is made, because the catalog search, the loop and
    // the retry each receive this pointer below.
    if (!m_dependencies.timers) {
        m_dependencies.timers = std::make_shared<QtTimerSource>();
    }
    m_persistence = std::make_shared<ScanPersistenceService>(m_dependencies.database, m_dependencies.imageCache);
    // Without an image cache there is no root directory for taken-in photos, so m_intake stays
    // null. Later uses in this class check for that.
    if (m_dependencies.imageCache) {
        m_intake = std::make_shared<ScanIntakeStore>(m_dependencies.imageCache->rootURL());
    }
    // This and the comparison state are passed on as raw pointers, so they have to outlive the
    // review and the confirmation; their place above both in the header ensures it.
    m_catalogSearch = std::make_unique<CatalogMatchSearchModel>(m_dependencies.search, m_dependencies.timers);
    m_matchComparison = std::make_unique<ScanMatchComparisonState>();
    m_review = std::make_unique<DesktopScanReviewFlow>(
        m_queue, DesktopScanReviewFlow::Services{.imageCache = m_dependencies.imageCache,
                                                 .scanQueue = m_dependencies.scanQueue,
                                                 .intake = m_intake,
                                                 .catalogSearch = m_catalogSearch.get(),
                                                 .matchComparison = m_matchComparison.get()});
    m_confirmation = std::make_unique<DesktopScanMatchConfirmation>(
        m_queue, *m_review,
        DesktopScanMatchConfirmation::Services{.persistence = m_persistence,
                                               .store = m_dependencies.store,
                                               .scans = m_dependencies.scans,
                                               .imageCache = m_dependencies.imageCache,
                                               .scanQueue = m_dependencies.scanQueue,
                                               .priceRefresh = m_dependencies.priceRefresh,
                                               .collectionItems = m_dependencies.collectionItems,
                                               .commitGate = m_dependencies.commitGate,
                                               .matchComparison = m_matchComparison.get(),
                                               .reportFailure = [this](const std::exception_ptr& error,
                                                                       const std::string& operation,
                                                                       const std::string& titleKey) {
                                                   // The feedback center is looked up when a failure is
                                                   // reported, not when the callback is made, so a
                                                   // center set after construction is still reached.
                                                   reportUserActionFailure(error, operation, titleKey);
                                               }});
    // The loop below takes the host by reference, so the host has to exist first.
    m_processingHost = std::make_unique<ProcessingHost>(*this);
    m_loop = std::make_unique<DesktopScanProcessingLoop>(
        m_queue,
        DesktopScanProcessingLoop::Services{.persistence = m_persistence,
                                            .recognition = m_dependencies.recognition,
                                            .timers = m_dependencies.timers,
                                            .imageCache = m_dependencies.imageCache,
                                            .scanQueue = m_dependencies.scanQueue,
                                            .intake = m_intake},
        *m_processingHost);
    m_photoIntake = std::make_unique<DesktopScanPhotoIntake>(
        m_queue, *m_review, *m_loop,
        DesktopScanPhotoIntake::Services{.persistence = m_persistence,
                                         .intake = m_intake,
                                         .scans = m_dependencies.scans,
                                         .imageCache = m_dependencies.imageCache,
                                         .artworkPrefetcher = m_dependencies.artworkPrefetcher});
    m_jobRetry = std::make_unique<DesktopScanJobRetry>(
        m_queue, *m_review, *m_loop,
        DesktopScanJobRetry::Services{.persistence = m_persistence,
                                      .recognition = m_dependencies.recognition,
                                      .timers = m_dependencies.timers,
                                      .artworkPrefetcher = m_dependencies.artworkPrefetcher});
    m_userCardCreation = std::make_unique<DesktopScanUserCardCreation>(
        m_queue, *m_review, *m_confirmation,
        DesktopScanUserCardCreation::Services{.store = m_dependencies.store,
                                              .scans = m_dependencies.scans,
                                              .imageCache = m_dependencies.imageCache,
                                              .persistence = m_persistence,
                                              .reportFailure = [this](const std::exception_ptr& error,
                                                                      const std::string& operation,
                                                                      const std::string& titleKey) {
                                                  reportUserActionFailure(error, operation, titleKey);
                                              }});
    // Made after the loop and the retry because it takes both by reference.
    m_imageReplacement = std::make_unique<DesktopScanImageReplacement>(
        m_queue, *m_review, *m_loop, *m_jobRetry,
        DesktopScanImageReplacement::Services{.persistence = m_persistence, .imageCache = m_dependencies.imageCache});
    m_jobsModel = std::make_unique<DesktopScanJobListModel>(*this);

    using Model = DesktopScanImportViewModel;
    // Signal to signal: listeners follow the model alone and need not know the loop.
    connect(m_loop.get(), &DesktopScanProcessingLoop::isProcessingChanged, this, &Model::isProcessingChanged);
    connect(m_loop.get(), &DesktopScanProcessingLoop::taskChanged, this, &Model::processingTaskChanged);
}

// Defined here because the header only forward-declares most of the parts, and unique_ptr needs
// their complete types to destroy them.
DesktopScanImportViewModel::~DesktopScanImportViewModel() = default;

// The model keeps ownership; the pointer is valid for as long as the model lives.
QAbstractItemModel* DesktopScanImportViewModel::jobsModel() const
{
    return m_jobsModel.get();
}

// Photos still being written have no place in the queue's own count yet, so they are added: 3
// remaining jobs and 2 photos being kept give 5.
std::int64_t DesktopScanImportViewModel::remainingCount() const
{
    return m_queue.remainingCount() + m_photoIntake->photosBeingKept();
}

void DesktopScanImportViewModel::setJobs(std::vector<DesktopScanJob> jobs)
{
    // No signal is emitted here: the queue was given notifyJobsChanged as its callback in the
    // constructor.
    m_queue.assign(std::move(jobs));
}

void DesktopScanImportViewModel::notifyJobsChanged()
{
    Q_EMIT jobsChanged();
}

void DesktopScanImportViewModel::setCatalogEmpty(bool empty)
{
    assignProperty(this, m_catalogEmpty, empty, &DesktopScanImportViewModel::catalogEmptyChanged);
}

UserActionFeedbackCenter* DesktopScanImportViewModel::feedback() const
{
    return m_feedback.data();
}

void DesktopScanImportViewModel::setFeedback(UserActionFeedbackCenter* feedback)
{
    m_feedback = feedback;
    Q_EMIT feedbackChanged();
}

void DesktopScanImportViewModel::scheduleQueueProcessing()
{
    m_loop->schedule();
}

void DesktopScanImportViewModel::advanceQueueEpoch()
{
    // The epoch moves before the signal, so a listener that reads queueEpoch() gets the new value.
    m_queue.advanceEpoch();
    Q_EMIT queueEpochChanged();
}

DesktopScanJob::Status DesktopScanImportViewModel::desktopStatus(ScanClassificationOutcome outcome,
                                                                 RecognitionMatchCategory category)
{
    return desktopScanJobStatus(outcome, category);
}

void DesktopScanImportViewModel::followRecognition(const UUID& id, const std::optional<ScanID>& scanID,
                                                   const CardRecognitionResult& result)
{
    // Artwork is loaded ahead only for a scan with a stored identifier, since the prefetch is
    // keyed by it.
    if (m_dependencies.artworkPrefetcher && scanID) {
        ScanRecognitionOutcome::prefetchCandidateArtwork(*m_dependencies.artworkPrefetcher, result, *scanID);
    }
    m_review->followResult(id, result);
    // The latest result decides: one with the warning sets the flag, and the next one without it
    // clears the flag again.
    setCatalogEmpty(std::ranges::find(result.warnings, RecognitionWarning::catalogEmpty) != result.warnings.end());
}

void DesktopScanImportViewModel::reportUserActionFailure(const std::exception_ptr& error, const std::string& operation,
                                                         const std::string& titleKey)
{
    // The pointer is weak, so it is also null once the center has been destroyed; the failure is
    // then not logged either.
    if (!m_feedback) {
        return;
    }
    UserFacingFailure::log(error, operation);
    m_feedback->presentError(L10n::text(titleKey), UserFacingFailure::detail(error));
}

void DesktopScanImportViewModel::remove(const UUID& id)
{
    // The task takes its own copy of the identifier, because the caller's reference may be gone by
    // the time the wait ends.
    detached(removePersisted(id), "remove a stored scan");
}

// Forgets the kept photo, deletes the stored row on a worker, then drops the job and moves the
// selection. A job without a row skips the wait, so all of it runs straight through.
QCoro::Task<void> DesktopScanImportViewModel::removePersisted(UUID id)
{
    if (m_intake) {
        // First, so a quit midway never brings a removed photo back.
        m_intake->remove(id);
    }
    const auto* found = m_queue.find(id);
    if (found && found->scanRecord) {
        // Copied because the queue may change during the wait, which would leave the found pointer
        // dangling.
        const auto row = *found->scanRecord;
        const QPointer<DesktopScanImportViewModel> self(this);
        try {
            // The worker holds the persistence service and the row itself, so the deletion does
            // not depend on the model staying alive.
            auto deleting = onWorker([persistence = m_persistence, row] { persistence->deleteScan(row); });
            co_await std::move(deleting);
        } catch (...) {
            // The user asked for the job to go; a scan that could not be deleted is swept with the queue later.
        }
        // The model may have been destroyed during the wait; no member may be touched before this
        // check.
        if (!self) {
            co_return;
        }
        if (m_dependencies.scanQueue) {
            m_dependencies.scanQueue->releaseTransientState(row.id);
        }
    }
    // Matched by identifier, since positions may have shifted during the wait. If the job is
    // already gone, nothing is erased.
    m_queue.eraseIf([&id](const DesktopScanJob& removed) { return removed.id == id; });
    notifyJobsChanged();
    // Checked after the wait, so a selection the user moved to another job meanwhile is left
    // alone.
    if (m_review->selectedID() != id) {
        co_return;
    }
    if (const auto newest = m_queue.newestActiveID()) {
        m_review->applySelection(*newest);
        m_review->revealQueueItem(*newest);
    } else {
        m_review->clearReviewSelection();
    }
}

// Stops running work first, then takes the image bytes out, empties the queue and resets the state
// of the parts that referred to its jobs.
void DesktopScanImportViewModel::clearQueue()
{
    // Advanced before any job goes, so work that remembered the earlier epoch can tell that its
    // queue has been replaced.
    advanceQueueEpoch();
    m_photoIntake->dropPhotosBeingKept();
    if (const auto& task = m_loop->task()) {
        // This only requests cancellation; the task may still be running while the lines below
        // empty the queue.
        task->cancellation.cancel();
    }
    if (const auto& task = m_jobRetry->enrichmentTask()) {
        task->cancellation.cancel();
    }
    m_review->supersedeReviewLoad();
    std::vector<Bytes> buffers;
    std::vector<UUID> clearedIDs;
    buffers.reserve(m_queue.size());
    clearedIDs.reserve(m_queue.size());
    // Has to run before setJobs({}), which destroys the jobs: the bytes are moved out rather than
    // copied, and the identifiers are saved for the intake store.
    for (auto& cleared : m_queue.edited()) {
        buffers.push_back(std::move(cleared.imageData));
        clearedIDs.push_back(cleared.id);
    }
    setJobs({});
    m_review->setSelectedID(std::nullopt);
    m_review->setReviewDisplayJPEG(std::nullopt);
    m_imageReplacement->setEditSourceJPEG(std::nullopt);
    m_confirmation->setPendingScanAttachment(std::nullopt);
    m_confirmation->setPendingAddJobID(std::nullopt);
    m_userCardCreation->setCreateCardDraft(std::nullopt);
    m_confirmation->setShowAdd(std::nullopt);
    m_catalogSearch->reset();
    m_matchComparison->setSuggested(std::nullopt);
    m_matchComparison->setSelected(std::nullopt);
    // The image bytes are freed on a worker, not on the main thread, with the kept photos.
    static_cast<void>(
        runOnThreadPool([buffers = std::move(buffers), clearedIDs = std::move(clearedIDs), intake = m_intake] {
            for (const auto& id : clearedIDs) {
                if (intake) {
                    intake->remove(id);
                }
            }
        }));
    // Runs on a later turn of the event loop, after this method has returned. With the model as
    // context object, the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_dependencies.scanQueue) {
            detached(m_dependencies.scanQueue->clearPendingQueue(), "clear the pending scan queue");
        }
    });
}

} // namespace tessavane

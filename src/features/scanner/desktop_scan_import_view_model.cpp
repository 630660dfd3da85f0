#include "features/scanner/desktop_scan_import_view_model.h"

#include "features/collection_item/add_to_collection_view_model.h"
#include "features/feedback/qt_timer_source.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_job_list_model.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/localization/l10n.h"
#include "services/feedback/user_facing_failure.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_intake_store.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "ui/properties/assign_property.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace tessavane {

class DesktopScanImportViewModel::ProcessingHost final : public DesktopScanProcessingHost {
public:
    explicit ProcessingHost(DesktopScanImportViewModel& model)
        : m_model(model)
    {
    }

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

DesktopScanImportViewModel::DesktopScanImportViewModel(DesktopScanImportDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_queue([this] { notifyJobsChanged(); })
{
    if (!m_dependencies.timers) {
        m_dependencies.timers = std::make_shared<QtTimerSource>();
    }
    m_persistence = std::make_shared<ScanPersistenceService>(m_dependencies.database, m_dependencies.imageCache);
    if (m_dependencies.imageCache) {
        m_intake = std::make_shared<ScanIntakeStore>(m_dependencies.imageCache->rootURL());
    }
    m_catalogSearch = std::make_unique<CatalogMatchSearchModel>(m_dependencies.search, m_dependencies.timers);
    m_matchComparison = std::make_unique<ScanMatchComparisonState>();
    m_review = std::make_unique<DesktopScanReviewFlow>(
        m_queue, DesktopScanReviewFlow::Services{.persistence = m_persistence,
                                                 .store = m_dependencies.store,
                                                 .scans = m_dependencies.scans,
                                                 .imageCache = m_dependencies.imageCache,
                                                 .scanQueue = m_dependencies.scanQueue,
                                                 .intake = m_intake,
                                                 .priceRefresh = m_dependencies.priceRefresh,
                                                 .collectionItems = m_dependencies.collectionItems,
                                                 .commitGate = m_dependencies.commitGate,
                                                 .catalogSearch = m_catalogSearch.get(),
                                                 .matchComparison = m_matchComparison.get(),
                                                 .reportFailure = [this](const std::exception_ptr& error,
                                                                         const std::string& operation,
                                                                         const std::string& titleKey) {
                                                     reportUserActionFailure(error, operation, titleKey);
                                                 }});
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
    m_jobsModel = std::make_unique<DesktopScanJobListModel>(*this);

    using Flow = DesktopScanReviewFlow;
    using Model = DesktopScanImportViewModel;
    const Flow* review = m_review.get();
    connect(review, &Flow::selectedIDChanged, this, &Model::selectedIDChanged);
    connect(review, &Flow::reviewIndexChanged, this, &Model::reviewIndexChanged);
    connect(review, &Flow::workspaceModeChanged, this, &Model::workspaceModeChanged);
    connect(review, &Flow::reviewLoadChanged, this, &Model::reviewLoadChanged);
    connect(review, &Flow::reviewDisplayJPEGChanged, this, &Model::reviewDisplayJPEGChanged);
    connect(review, &Flow::queueRevealChanged, this, &Model::queueRevealChanged);
    connect(review, &Flow::queueRevealGenerationChanged, this, &Model::queueRevealGenerationChanged);
    connect(review, &Flow::showAddChanged, this, &Model::showAddChanged);
    connect(review, &Flow::pendingScanAttachmentChanged, this, &Model::pendingScanAttachmentChanged);
    connect(review, &Flow::pendingAddJobIDChanged, this, &Model::pendingAddJobIDChanged);
    connect(review, &Flow::pendingCommitModeChanged, this, &Model::pendingCommitModeChanged);
    connect(review, &Flow::pendingAddModelChanged, this, &Model::pendingAddModelChanged);
    connect(review, &Flow::isAdvancingAfterAddChanged, this, &Model::isAdvancingAfterAddChanged);
    connect(review, &Flow::isConfirmingMatchChanged, this, &Model::isConfirmingMatchChanged);
    connect(review, &Flow::committedJobIDsChanged, this, &Model::committedJobIDsChanged);
    connect(review, &Flow::committingJobIDsChanged, this, &Model::committingJobIDsChanged);
    connect(review, &Flow::sessionCompletedCountChanged, this, &Model::sessionCompletedCountChanged);
    connect(m_loop.get(), &DesktopScanProcessingLoop::isProcessingChanged, this, &Model::isProcessingChanged);
    connect(m_loop.get(), &DesktopScanProcessingLoop::taskChanged, this, &Model::processingTaskChanged);
}

DesktopScanImportViewModel::~DesktopScanImportViewModel() = default;

QAbstractItemModel* DesktopScanImportViewModel::jobsModel() const
{
    return m_jobsModel.get();
}

void DesktopScanImportViewModel::setJobs(std::vector<DesktopScanJob> jobs)
{
    m_queue.assign(std::move(jobs));
}

void DesktopScanImportViewModel::notifyJobsChanged()
{
    Q_EMIT jobsChanged();
}

void DesktopScanImportViewModel::setSelectedID(std::optional<UUID> id)
{
    m_review->setSelectedID(std::move(id));
}

void DesktopScanImportViewModel::setShowAdd(std::optional<CatalogCardDetail> detail)
{
    m_review->setShowAdd(std::move(detail));
}

void DesktopScanImportViewModel::setPendingScanAttachment(std::optional<CollectionScanAttachment> attachment)
{
    m_review->setPendingScanAttachment(std::move(attachment));
}

void DesktopScanImportViewModel::setReviewDisplayJPEG(std::optional<Bytes> jpeg)
{
    m_review->setReviewDisplayJPEG(std::move(jpeg));
}

void DesktopScanImportViewModel::setEditSourceJPEG(std::optional<Bytes> jpeg)
{
    assignProperty(this, m_editSourceJPEG, std::move(jpeg), &DesktopScanImportViewModel::editSourceJPEGChanged);
}

void DesktopScanImportViewModel::setPendingAddJobID(std::optional<UUID> id)
{
    m_review->setPendingAddJobID(std::move(id));
}

void DesktopScanImportViewModel::setPendingCommitMode(CollectionCommitMode mode)
{
    m_review->setPendingCommitMode(mode);
}

void DesktopScanImportViewModel::setPendingAddModel(std::unique_ptr<AddToCollectionViewModel> model)
{
    m_review->setPendingAddModel(std::move(model));
}

void DesktopScanImportViewModel::setDropTargeted(bool targeted)
{
    assignProperty(this, m_dropTargeted, targeted, &DesktopScanImportViewModel::dropTargetedChanged);
}

void DesktopScanImportViewModel::setCatalogEmpty(bool empty)
{
    assignProperty(this, m_catalogEmpty, empty, &DesktopScanImportViewModel::catalogEmptyChanged);
}

void DesktopScanImportViewModel::setInvalidDropMessage(std::optional<std::string> message)
{
    assignProperty(this, m_invalidDropMessage, std::move(message),
                   &DesktopScanImportViewModel::invalidDropMessageChanged);
}

void DesktopScanImportViewModel::setResumedMessage(std::optional<std::string> message)
{
    assignProperty(this, m_resumedMessage, std::move(message), &DesktopScanImportViewModel::resumedMessageChanged);
}

void DesktopScanImportViewModel::setReviewIndex(std::int64_t index)
{
    m_review->setReviewIndex(index);
}

void DesktopScanImportViewModel::setWorkspaceMode(DesktopScanWorkspaceMode mode)
{
    m_review->setWorkspaceMode(mode);
}

void DesktopScanImportViewModel::setCreateCardDraft(std::optional<UserCreatedCardDraft> draft)
{
    assignProperty(this, m_createCardDraft, std::move(draft), &DesktopScanImportViewModel::createCardDraftChanged);
}

void DesktopScanImportViewModel::setShowCreateCard(bool show)
{
    assignProperty(this, m_showCreateCard, show, &DesktopScanImportViewModel::showCreateCardChanged);
}

void DesktopScanImportViewModel::setSessionCompletedCount(std::int64_t count)
{
    m_review->setSessionCompletedCount(count);
}

void DesktopScanImportViewModel::setQueueReveal(std::optional<DesktopScanQueueReveal> reveal)
{
    m_review->setQueueReveal(std::move(reveal));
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

void DesktopScanImportViewModel::setEnrichmentTask(std::shared_ptr<TaskHandle> task)
{
    assignProperty(this, m_enrichmentTask, std::move(task), &DesktopScanImportViewModel::enrichmentTaskChanged);
}

void DesktopScanImportViewModel::scheduleQueueProcessing()
{
    m_loop->schedule();
}

void DesktopScanImportViewModel::advanceQueueEpoch()
{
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
    if (m_dependencies.artworkPrefetcher && scanID) {
        ScanRecognitionOutcome::prefetchCandidateArtwork(*m_dependencies.artworkPrefetcher, result, *scanID);
    }
    if (selectedID() == id) {
        m_catalogSearch->syncHints(&result);
        m_matchComparison->setSuggested(
            result.candidates.empty()
                ? std::nullopt
                : std::optional(ScanMatchComparisonCandidate::fromAutomatic(
                      result.candidates.front(), ScanMatchComparisonOrigin::automaticSuggestion)));
        m_matchComparison->setSelected(std::nullopt);
    }
    setCatalogEmpty(std::ranges::find(result.warnings, RecognitionWarning::catalogEmpty) != result.warnings.end());
}

void DesktopScanImportViewModel::reportUserActionFailure(const std::exception_ptr& error, const std::string& operation,
                                                         const std::string& titleKey)
{
    if (!m_feedback) {
        return;
    }
    UserFacingFailure::log(error, operation);
    m_feedback->presentError(L10n::text(titleKey), UserFacingFailure::detail(error));
}

// ---- Review and confirmation, shown by the flow ----

const DesktopScanJob* DesktopScanImportViewModel::selected() const
{
    return m_review->selected();
}

std::vector<DesktopScanJob> DesktopScanImportViewModel::reviewable() const
{
    return m_queue.reviewable();
}

std::optional<DesktopScanReviewNavigation> DesktopScanImportViewModel::reviewNavigation() const
{
    return m_review->reviewNavigation();
}

bool DesktopScanImportViewModel::needsMatchChoice() const
{
    return m_review->needsMatchChoice();
}

bool DesktopScanImportViewModel::reviewActionsDisabled() const
{
    return m_review->reviewActionsDisabled();
}

void DesktopScanImportViewModel::select(const UUID& id)
{
    m_review->select(id);
}

void DesktopScanImportViewModel::selectReviewable(std::int64_t offset)
{
    m_review->selectReviewable(offset);
}

void DesktopScanImportViewModel::applySelection(const UUID& id)
{
    m_review->applySelection(id);
}

void DesktopScanImportViewModel::syncCatalogSearch(const std::optional<UUID>& id)
{
    m_review->syncCatalogSearch(id);
}

void DesktopScanImportViewModel::clearReviewSelection()
{
    m_review->clearReviewSelection();
}

void DesktopScanImportViewModel::focusNewestActive()
{
    m_review->focusNewestActive();
}

void DesktopScanImportViewModel::revealQueueItem(const UUID& id)
{
    m_review->revealQueueItem(id);
}

void DesktopScanImportViewModel::releaseCompletedJobFromActiveQueue(const UUID& jobID,
                                                                    const std::optional<ScanID>& scanID)
{
    m_review->releaseCompletedJobFromActiveQueue(jobID, scanID);
}

QCoro::Task<void> DesktopScanImportViewModel::loadReviewDisplay(UUID id, std::uint64_t generation)
{
    return m_review->loadReviewDisplay(id, generation);
}

std::optional<std::filesystem::path> DesktopScanImportViewModel::reviewFileURL(const DesktopScanJob& job) const
{
    return m_review->reviewFileURL(job);
}

QCoro::Task<void> DesktopScanImportViewModel::confirm(ScanMatchChoice choice)
{
    return m_review->confirm(choice);
}

QCoro::Task<void> DesktopScanImportViewModel::confirmPrimary()
{
    return m_review->confirmPrimary();
}

QCoro::Task<void> DesktopScanImportViewModel::handleAddSheetDismissed()
{
    return m_review->handleAddSheetDismissed();
}

} // namespace tessavane

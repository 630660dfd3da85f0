#include "features/scanner/desktop_scan_import_view_model.h"

#include "domain/services/feedback/user_facing_failure.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/feedback/qt_feedback_timer_source.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_job_list_model.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/localization/l10n.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <limits>

namespace tessavane {
namespace {

std::uint64_t desktopScanImportNextCounter(std::uint64_t value)
{
    return value == std::numeric_limits<std::uint64_t>::max() ? 0 : value + 1;
}

template <class Value, class Signal>
void desktopScanImportAssign(DesktopScanImportViewModel* model, Value& stored, Value value, Signal signal)
{
    if (stored == value) {
        return;
    }
    stored = std::move(value);
    Q_EMIT(model->*signal)();
}

} // namespace

DesktopScanImportViewModel::DesktopScanImportViewModel(DesktopScanImportDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    if (!m_dependencies.timers) {
        m_dependencies.timers = std::make_shared<QtFeedbackTimerSource>();
    }
    m_persistence = std::make_shared<ScanPersistenceService>(m_dependencies.database, m_dependencies.imageCache);
    m_catalogSearch = std::make_unique<CatalogMatchSearchModel>(m_dependencies.search, m_dependencies.timers);
    m_matchComparison = std::make_unique<ScanMatchComparisonState>();
    m_jobsModel = std::make_unique<DesktopScanJobListModel>(*this);
}

DesktopScanImportViewModel::~DesktopScanImportViewModel() = default;

QAbstractItemModel* DesktopScanImportViewModel::jobsModel() const
{
    return m_jobsModel.get();
}

void DesktopScanImportViewModel::setJobs(std::vector<DesktopScanJob> jobs)
{
    m_jobs = std::move(jobs);
    notifyJobsChanged();
}

void DesktopScanImportViewModel::notifyJobsChanged()
{
    Q_EMIT jobsChanged();
}

void DesktopScanImportViewModel::setSelectedID(std::optional<UUID> id)
{
    desktopScanImportAssign(this, m_selectedID, std::move(id), &DesktopScanImportViewModel::selectedIDChanged);
}

void DesktopScanImportViewModel::setShowAdd(std::optional<CatalogCardDetail> detail)
{
    desktopScanImportAssign(this, m_showAdd, std::move(detail), &DesktopScanImportViewModel::showAddChanged);
}

void DesktopScanImportViewModel::setPendingScanAttachment(std::optional<CollectionScanAttachment> attachment)
{
    desktopScanImportAssign(this, m_pendingScanAttachment, std::move(attachment),
                            &DesktopScanImportViewModel::pendingScanAttachmentChanged);
}

void DesktopScanImportViewModel::setReviewDisplayJPEG(std::optional<Bytes> jpeg)
{
    desktopScanImportAssign(this, m_reviewDisplayJPEG, std::move(jpeg),
                            &DesktopScanImportViewModel::reviewDisplayJPEGChanged);
}

void DesktopScanImportViewModel::setEditSourceJPEG(std::optional<Bytes> jpeg)
{
    desktopScanImportAssign(this, m_editSourceJPEG, std::move(jpeg),
                            &DesktopScanImportViewModel::editSourceJPEGChanged);
}

void DesktopScanImportViewModel::setPendingAddJobID(std::optional<UUID> id)
{
    desktopScanImportAssign(this, m_pendingAddJobID, std::move(id),
                            &DesktopScanImportViewModel::pendingAddJobIDChanged);
}

void DesktopScanImportViewModel::setPendingCommitMode(CollectionCommitMode mode)
{
    desktopScanImportAssign(this, m_pendingCommitMode, mode, &DesktopScanImportViewModel::pendingCommitModeChanged);
}

void DesktopScanImportViewModel::setPendingAddModel(std::unique_ptr<AddToCollectionViewModel> model)
{
    // The outgoing form may still be referenced by the slot that closed it.
    if (m_pendingAddModel) {
        m_pendingAddModel.release()->deleteLater();
    }
    m_pendingAddModel = std::move(model);
    Q_EMIT pendingAddModelChanged();
}

void DesktopScanImportViewModel::setDropTargeted(bool targeted)
{
    desktopScanImportAssign(this, m_dropTargeted, targeted, &DesktopScanImportViewModel::dropTargetedChanged);
}

void DesktopScanImportViewModel::setCatalogEmpty(bool empty)
{
    desktopScanImportAssign(this, m_catalogEmpty, empty, &DesktopScanImportViewModel::catalogEmptyChanged);
}

void DesktopScanImportViewModel::setInvalidDropMessage(std::optional<std::string> message)
{
    desktopScanImportAssign(this, m_invalidDropMessage, std::move(message),
                            &DesktopScanImportViewModel::invalidDropMessageChanged);
}

void DesktopScanImportViewModel::setReviewIndex(std::int64_t index)
{
    desktopScanImportAssign(this, m_reviewIndex, index, &DesktopScanImportViewModel::reviewIndexChanged);
}

void DesktopScanImportViewModel::setWorkspaceMode(DesktopScanWorkspaceMode mode)
{
    desktopScanImportAssign(this, m_workspaceMode, mode, &DesktopScanImportViewModel::workspaceModeChanged);
}

void DesktopScanImportViewModel::setCreateCardDraft(std::optional<UserCreatedCardDraft> draft)
{
    desktopScanImportAssign(this, m_createCardDraft, std::move(draft),
                            &DesktopScanImportViewModel::createCardDraftChanged);
}

void DesktopScanImportViewModel::setShowCreateCard(bool show)
{
    desktopScanImportAssign(this, m_showCreateCard, show, &DesktopScanImportViewModel::showCreateCardChanged);
}

void DesktopScanImportViewModel::setSessionCompletedCount(std::int64_t count)
{
    desktopScanImportAssign(this, m_sessionCompletedCount, count,
                            &DesktopScanImportViewModel::sessionCompletedCountChanged);
}

void DesktopScanImportViewModel::setQueueReveal(std::optional<DesktopScanQueueReveal> reveal)
{
    desktopScanImportAssign(this, m_queueReveal, std::move(reveal), &DesktopScanImportViewModel::queueRevealChanged);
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

void DesktopScanImportViewModel::setReviewLoad(DesktopReviewLoadCoordinator load)
{
    desktopScanImportAssign(this, m_reviewLoad, load, &DesktopScanImportViewModel::reviewLoadChanged);
}

void DesktopScanImportViewModel::setIsProcessing(bool processing)
{
    desktopScanImportAssign(this, m_isProcessing, processing, &DesktopScanImportViewModel::isProcessingChanged);
}

void DesktopScanImportViewModel::setProcessingTask(std::shared_ptr<TaskHandle> task)
{
    desktopScanImportAssign(this, m_processingTask, std::move(task),
                            &DesktopScanImportViewModel::processingTaskChanged);
}

void DesktopScanImportViewModel::setEnrichmentTask(std::shared_ptr<TaskHandle> task)
{
    desktopScanImportAssign(this, m_enrichmentTask, std::move(task),
                            &DesktopScanImportViewModel::enrichmentTaskChanged);
}

void DesktopScanImportViewModel::setIsAdvancingAfterAdd(bool advancing)
{
    desktopScanImportAssign(this, m_isAdvancingAfterAdd, advancing,
                            &DesktopScanImportViewModel::isAdvancingAfterAddChanged);
}

void DesktopScanImportViewModel::setIsConfirmingMatch(bool confirming)
{
    desktopScanImportAssign(this, m_isConfirmingMatch, confirming,
                            &DesktopScanImportViewModel::isConfirmingMatchChanged);
}

void DesktopScanImportViewModel::advanceQueueRevealGeneration()
{
    m_queueRevealGeneration = desktopScanImportNextCounter(m_queueRevealGeneration);
    Q_EMIT queueRevealGenerationChanged();
}

void DesktopScanImportViewModel::advanceQueueEpoch()
{
    m_queueEpoch = desktopScanImportNextCounter(m_queueEpoch);
    Q_EMIT queueEpochChanged();
}

void DesktopScanImportViewModel::insertCommittedJobID(const UUID& id)
{
    m_committedJobIDs.insert(id);
    Q_EMIT committedJobIDsChanged();
}

void DesktopScanImportViewModel::eraseCommittedJobID(const UUID& id)
{
    m_committedJobIDs.erase(id);
    Q_EMIT committedJobIDsChanged();
}

void DesktopScanImportViewModel::insertCommittingJobID(const UUID& id)
{
    m_committingJobIDs.insert(id);
    Q_EMIT committingJobIDsChanged();
}

void DesktopScanImportViewModel::eraseCommittingJobID(const UUID& id)
{
    m_committingJobIDs.erase(id);
    Q_EMIT committingJobIDsChanged();
}

DesktopScanJob* DesktopScanImportViewModel::job(const UUID& id)
{
    const auto found = std::ranges::find(m_jobs, id, &DesktopScanJob::id);
    return found == m_jobs.end() ? nullptr : &*found;
}

const DesktopScanJob* DesktopScanImportViewModel::job(const UUID& id) const
{
    const auto found = std::ranges::find(m_jobs, id, &DesktopScanJob::id);
    return found == m_jobs.end() ? nullptr : &*found;
}

std::int64_t DesktopScanImportViewModel::reviewCount() const
{
    return std::ranges::count_if(m_jobs,
                                 [](const auto& job) { return DesktopScanJob::isCountedForReview(job.status); });
}

std::int64_t DesktopScanImportViewModel::unidentifiedCount() const
{
    return std::ranges::count(m_jobs, DesktopScanJob::Status::unidentified, &DesktopScanJob::status);
}

std::int64_t DesktopScanImportViewModel::remainingCount() const
{
    return std::ranges::count_if(m_jobs, [](const auto& job) { return DesktopScanJob::isRemaining(job.status); });
}

DesktopScanJob::Status DesktopScanImportViewModel::desktopStatus(ScanClassificationOutcome outcome,
                                                                 RecognitionMatchCategory category)
{
    using Status = DesktopScanJob::Status;
    switch (outcome) {
    case ScanClassificationOutcome::autoMatch:
        return category == RecognitionMatchCategory::strong ? Status::recognized : Status::review;
    case ScanClassificationOutcome::needsReview:
        return Status::review;
    case ScanClassificationOutcome::pendingEnrichment:
        return Status::pendingEnrichment;
    case ScanClassificationOutcome::catalogUnavailable:
    case ScanClassificationOutcome::noTextRead:
    case ScanClassificationOutcome::noMatch:
        break;
    }
    return Status::unidentified;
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

} // namespace tessavane

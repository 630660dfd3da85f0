/*
 * Carries a chosen match from the confirm action to the closed add form. confirm records the
 * choice on a worker, reads the commit mode and the card, and opens the form;
 * handleAddSheetDismissed then asks the scan store whether the scan was confirmed, and either
 * frees the job or retires it and moves the review on. The two halves meet through the pending
 * members and the set of committing job IDs. holdsReviewActions, lent to the review for this
 * object's lifetime, answers true across both. Both halves check after their awaits that the
 * object still exists before touching a member.
 */
#include "features/scanner/desktop_scan_match_confirmation.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/scanning/scan_store.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/errors/app_error.h"
#include "services/card_details/card_details_later_services.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_capture_commit_gate.h"
#include "services/scanning/scan_capture_trace.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_source_resolver.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <variant>

namespace tessavane {
namespace {

constexpr char scanConfirmationOperation[] = "desktop_confirm_scan";
constexpr char scanConfirmationFailureTitle[] = "feedback.unable_to_confirm_scan";
constexpr char scanConfirmationUserProvider[] = "user";

} // namespace

DesktopScanMatchConfirmation::DesktopScanMatchConfirmation(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review,
                                                           Services services, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_review(review)
    , m_services(std::move(services))
{
    // The predicate captures this, so the destructor has to take it back.
    m_review.holdActionsWhile([this](const std::optional<UUID>& selectedID) { return holdsReviewActions(selectedID); });
}

DesktopScanMatchConfirmation::~DesktopScanMatchConfirmation()
{
    // The review outlives this object; an installed predicate would leave it calling into a
    // destroyed confirmation.
    m_review.holdActionsWhile({});
}

// ---- State ----

void DesktopScanMatchConfirmation::setShowAdd(std::optional<CatalogCardDetail> detail)
{
    assignProperty(this, m_showAdd, std::move(detail), &DesktopScanMatchConfirmation::showAddChanged);
}

void DesktopScanMatchConfirmation::setPendingScanAttachment(std::optional<CollectionScanAttachment> attachment)
{
    assignProperty(this, m_pendingScanAttachment, std::move(attachment),
                   &DesktopScanMatchConfirmation::pendingScanAttachmentChanged);
}

void DesktopScanMatchConfirmation::setPendingAddJobID(std::optional<UUID> id)
{
    assignProperty(this, m_pendingAddJobID, std::move(id), &DesktopScanMatchConfirmation::pendingAddJobIDChanged);
}

void DesktopScanMatchConfirmation::setPendingCommitMode(CollectionCommitMode mode)
{
    assignProperty(this, m_pendingCommitMode, mode, &DesktopScanMatchConfirmation::pendingCommitModeChanged);
}

void DesktopScanMatchConfirmation::setPendingAddModel(std::unique_ptr<AddToCollectionViewModel> model)
{
    // The outgoing form may still be referenced by the slot that closed it.
    if (m_pendingAddModel) {
        // release() gives up ownership first, so the assignment below has nothing left to delete
        // at once; the old form goes when control returns to the event loop.
        m_pendingAddModel.release()->deleteLater();
    }
    m_pendingAddModel = std::move(model);
    Q_EMIT pendingAddModelChanged();
}

void DesktopScanMatchConfirmation::setIsAdvancingAfterAdd(bool advancing)
{
    assignProperty(this, m_isAdvancingAfterAdd, advancing, &DesktopScanMatchConfirmation::isAdvancingAfterAddChanged);
}

void DesktopScanMatchConfirmation::setIsConfirmingMatch(bool confirming)
{
    assignProperty(this, m_isConfirmingMatch, confirming, &DesktopScanMatchConfirmation::isConfirmingMatchChanged);
}

void DesktopScanMatchConfirmation::insertCommittedJobID(const UUID& id)
{
    m_committedJobIDs.insert(id);
    Q_EMIT committedJobIDsChanged();
}

void DesktopScanMatchConfirmation::insertCommittingJobID(const UUID& id)
{
    m_committingJobIDs.insert(id);
    Q_EMIT committingJobIDsChanged();
}

void DesktopScanMatchConfirmation::eraseCommittingJobID(const UUID& id)
{
    m_committingJobIDs.erase(id);
    Q_EMIT committingJobIDsChanged();
}

void DesktopScanMatchConfirmation::setSessionCompletedCount(std::int64_t count)
{
    assignProperty(this, m_sessionCompletedCount, count, &DesktopScanMatchConfirmation::sessionCompletedCountChanged);
}

bool DesktopScanMatchConfirmation::holdsReviewActions(const std::optional<UUID>& selectedID) const
{
    // These three hold the review whichever job is selected; the sets below hold only the job they
    // name.
    if (m_isAdvancingAfterAdd || m_isConfirmingMatch || m_showAdd) {
        return true;
    }
    // With no selection this is false. A committed ID is never erased here, so a job that was
    // added stays held if it is selected again.
    return selectedID && (m_committingJobIDs.contains(*selectedID) || m_committedJobIDs.contains(*selectedID));
}

// ---- Confirmation and hand-off ----

QCoro::Task<void> DesktopScanMatchConfirmation::confirmPrimary()
{
    // The button needs a settled choice, so it also stops while a match must still be picked;
    // confirm itself takes any choice it is given.
    if (m_review.reviewActionsDisabled() || m_review.needsMatchChoice()) {
        co_return;
    }
    const auto& active = m_services.matchComparison->active();
    if (!active) {
        co_return;
    }
    if (const auto* job = m_review.selected()) {
        ScanCaptureTrace::confirmRequested(job->id, "button");
    }
    // confirm takes the choice by value, so a later change of the active comparison cannot alter
    // the one being recorded.
    auto confirming = confirm(active->choice);
    co_await std::move(confirming);
}

QCoro::Task<void> DesktopScanMatchConfirmation::confirm(ScanMatchChoice choice)
{
    // Must come before the insert below: from then on holdsReviewActions answers true for this
    // very job.
    if (m_review.reviewActionsDisabled()) {
        co_return;
    }
    const auto* chosenJob = m_review.selected();
    if (!chosenJob || !chosenJob->result) {
        co_return;
    }
    // A copy, because the queue may change or drop its entry while the awaits below are pending.
    const DesktopScanJob job = *chosenJob;
    // Marked before the first await, so a second confirm for the same job finds it held.
    insertCommittingJobID(job.id);
    std::optional<ScanID> claim;
    // A job without a scan record has nothing to claim; claim stays empty and releaseScanClaim
    // then does nothing.
    if (job.scanRecord) {
        if (!claimScan(job.scanRecord->id)) {
            ScanCaptureTrace::confirmIgnored(job.id, "alreadyInFlight");
            // Another resolution holds the scan. Only the mark set above is undone, and no failure
            // is reported.
            eraseCommittingJobID(job.id);
            co_return;
        }
        claim = job.scanRecord->id;
    }
    setIsConfirmingMatch(true);
    // Turns null if the confirmation is destroyed during an await, which is why it is tested
    // before members are used again.
    const QPointer<DesktopScanMatchConfirmation> self(this);

    std::optional<ScanHistoryRecord> row;
    // The exception is kept instead of handled in the catch, so that the self check runs before
    // failConfirmation touches any member.
    std::exception_ptr failure;
    try {
        // The worker gets copies and a shared pointer of its own, never this, so it can finish
        // even if the confirmation is gone.
        auto recording = onWorker([persistence = m_services.persistence, record = job.scanRecord, result = *job.result,
                                   choice] { return persistence->recordMatchChoice(record, result, choice); });
        row = co_await std::move(recording);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // The attachment of this run is not set yet, so there is none to clear.
        failConfirmation(job.id, failure, claim, false);
        co_return;
    }
    // Found by ID, since the earlier pointer may be stale. The stored row replaces the job's
    // record, which handleAddSheetDismissed later uses to look the scan up.
    m_queue.update(job.id, [&row](DesktopScanJob& confirmed) {
        confirmed.status = DesktopScanJob::Status::recognized;
        confirmed.scanRecord = row;
    });

    auto readingMode = readCommitMode();
    const auto mode = co_await std::move(readingMode);
    if (!self) {
        co_return;
    }
    // These three come before the form opens: presentCollectionSheet builds its model from the
    // mode and the attachment, and the dismissal finds its job by the pending ID.
    setPendingCommitMode(mode);
    setPendingScanAttachment(makeScanAttachment(job));
    setPendingAddJobID(job.id);

    std::optional<CatalogCardDetail> detail;
    try {
        auto reading =
            onWorker([store = m_services.store, cardID = choice.cardID] { return store->catalog()->card(cardID); });
        detail = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure || !detail) {
        // A card the catalog no longer holds can open no form, so nothing would ever release the job.
        const bool missing = !failure;
        // A read that returned no card carries no exception, so one is made for the report. This
        // case also clears the attachment.
        if (missing) {
            failure = std::make_exception_ptr(AppError::notFound(choice.cardID.rawValue()));
        }
        failConfirmation(job.id, failure, claim, missing);
        co_return;
    }
    // Sets m_showAdd before m_isConfirmingMatch is cleared below, so the review stays held without
    // a gap.
    presentCollectionSheet(std::move(*detail));
    // A card whose primary provider is "user" gets no price refresh.
    if (!(m_showAdd && m_showAdd->card.primaryProvider == scanConfirmationUserProvider)) {
        startPriceRefresh(choice.cardID);
    }
    // The job's ID stays in the committing set; handleAddSheetDismissed takes it out when the form
    // closes.
    setIsConfirmingMatch(false);
    releaseScanClaim(claim);
}

// A true answer obliges the caller to pass the scan to releaseScanClaim later.
bool DesktopScanMatchConfirmation::claimScan(const ScanID& scanID)
{
    return !m_services.scanQueue || m_services.scanQueue->beginResolve(scanID);
}

void DesktopScanMatchConfirmation::releaseScanClaim(const std::optional<ScanID>& claim)
{
    if (claim && m_services.scanQueue) {
        m_services.scanQueue->endResolve(*claim);
    }
}

QCoro::Task<CollectionCommitMode> DesktopScanMatchConfirmation::readCommitMode()
{
    try {
        // No member is used after this await, so no self check is needed here; the caller makes
        // its own.
        auto reading = onWorker([store = m_services.store] { return store->settings()->load(); });
        const auto settings = co_await std::move(reading);
        co_return settings.addExistingBehavior == AddExistingBehavior::incrementWhenCompatible
            ? CollectionCommitMode::automaticScanConfirmation
            : CollectionCommitMode::interactive;
    } catch (...) {
        // Unreadable settings are no failure of the action: the user saves the form by hand.
    }
    co_return CollectionCommitMode::interactive;
}

void DesktopScanMatchConfirmation::failConfirmation(const UUID& jobID, const std::exception_ptr& error,
                                                    const std::optional<ScanID>& claim, bool clearAttachment)
{
    // Undoes what confirm set, whichever step failed; values not set yet are simply written as
    // idle again. The job becomes confirmable once its mark and the confirming flag are gone.
    eraseCommittingJobID(jobID);
    setPendingAddJobID(std::nullopt);
    setPendingCommitMode(CollectionCommitMode::interactive);
    if (clearAttachment) {
        setPendingScanAttachment(std::nullopt);
    }
    // Calling an empty std::function would throw.
    if (m_services.reportFailure) {
        m_services.reportFailure(error, scanConfirmationOperation, scanConfirmationFailureTitle);
    }
    setIsConfirmingMatch(false);
    releaseScanClaim(claim);
}

void DesktopScanMatchConfirmation::startPriceRefresh(const CardID& cardID)
{
    if (!m_services.priceRefresh) {
        return;
    }
    // Nobody waits for it; its failure changes nothing the user asked for.
    runOnWorker([refresh = m_services.priceRefresh, cardID] { refresh->refresh(cardID); });
}

// Prefers a path to the stored image and falls back to the job's image bytes when there is no
// record, no cache or no resolved path. The capture ID is the job's ID either way.
CollectionScanAttachment DesktopScanMatchConfirmation::makeScanAttachment(const DesktopScanJob& job) const
{
    if (job.scanRecord && m_services.imageCache) {
        const auto resolution = ScanRecognitionSourceResolver::resolvePath(*job.scanRecord, *m_services.imageCache);
        if (const auto* path = std::get_if<ScanRecognitionSourceResolver::ResolvedPath>(&resolution)) {
            return {.scanID = job.scanRecord->id, .captureID = job.id, .relativePath = path->relativePath};
        }
    }
    return {.scanID = job.scanRecord ? std::optional<ScanID>(job.scanRecord->id) : std::nullopt,
            .imageData = job.imageData,
            .captureID = job.id};
}

void DesktopScanMatchConfirmation::presentCollectionSheet(CatalogCardDetail detail)
{
    auto& gate = m_services.commitGate ? *m_services.commitGate : ScanCaptureCommitGate::shared();
    // The model is in place before setShowAdd signals, so a listener that reacts by showing the
    // form finds it. It takes detail first because the last line moves it away.
    setPendingAddModel(std::make_unique<AddToCollectionViewModel>(detail, m_services.collectionItems,
                                                                  m_pendingScanAttachment, m_pendingCommitMode, gate));
    setShowAdd(std::move(detail));
}

// Runs for a saved form and a cancelled one alike; the stored scan row tells them apart.
QCoro::Task<void> DesktopScanMatchConfirmation::handleAddSheetDismissed()
{
    if (m_isAdvancingAfterAdd) {
        co_return;
    }
    // Raised before m_showAdd is cleared, so the hold passes from the open form to this step.
    setIsAdvancingAfterAdd(true);
    // Copied before the pending state is wiped.
    const auto jobID = m_pendingAddJobID;
    setPendingAddJobID(std::nullopt);
    setPendingScanAttachment(std::nullopt);
    setPendingCommitMode(CollectionCommitMode::interactive);
    setPendingAddModel(nullptr);
    setShowAdd(std::nullopt);
    if (!jobID) {
        setIsAdvancingAfterAdd(false);
        co_return;
    }

    const QPointer<DesktopScanMatchConfirmation> self(this);
    const auto* handedOff = m_queue.find(*jobID);
    std::optional<ScanID> scanID;
    bool added = false;
    // The queue entry is read only before the await. A job that has left the queue or has no
    // record counts as not added.
    if (handedOff && handedOff->scanRecord) {
        scanID = handedOff->scanRecord->id;
        try {
            auto reading = onWorker([scans = m_services.scans, id = *scanID] { return scans->scanRecord(id); });
            const auto stored = co_await std::move(reading);
            added = stored && stored->recognitionStatus == RecognitionStatus::confirmed;
        } catch (...) {
            // An unreadable row counts as not added: the job stays confirmable.
        }
        if (!self) {
            co_return;
        }
    }
    if (!added) {
        // Out of the committing set and never put in the committed one, the job can be confirmed
        // again.
        eraseCommittingJobID(*jobID);
        setIsAdvancingAfterAdd(false);
        co_return;
    }

    // Anything not confirmed counts, whatever its status: with the added job, one confirmed and
    // one recognized, the recognized one makes this true.
    const bool othersWaiting = std::ranges::any_of(m_queue.jobs(), [&jobID](const DesktopScanJob& other) {
        return other.id != *jobID && other.status != DesktopScanJob::Status::confirmed;
    });
    if (othersWaiting) {
        m_review.awaitNextSelection();
    }
    m_review.releaseCompletedJobFromActiveQueue(*jobID, scanID);
    eraseCommittingJobID(*jobID);
    insertCommittedJobID(*jobID);
    setSessionCompletedCount(m_sessionCompletedCount + 1);

    // Lets the page draw the release before the review moves on.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self) {
        co_return;
    }
    // Asked again after the pause, as the queue may have changed meanwhile; with no active job
    // left the selection is cleared instead.
    const auto newest = othersWaiting ? m_queue.newestActiveID() : std::nullopt;
    if (newest) {
        m_review.applySelection(*newest);
        m_review.revealQueueItem(*newest);
    } else {
        m_review.clearReviewSelection();
    }
    // Lowered last, so the review's actions stay held until the new selection stands.
    setIsAdvancingAfterAdd(false);
}

} // namespace tessavane

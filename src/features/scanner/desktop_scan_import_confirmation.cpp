/*
 * Carries a chosen match from the review to the add-to-collection form and then on to the next
 * job. `confirm` records the choice, reads the commit mode and the card, and presents the form;
 * `handleAddSheetDismissed` later checks the stored row to learn whether the card was added. The
 * pending job ID, attachment and commit mode link these two halves. Storage work runs on workers,
 * and after each wait the coroutines check that the model still exists.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/scans/scan_store.h"
#include "domain/services/card_details/card_details_later_services.h"
#include "domain/services/images/image_cache_manager.h"
#include "domain/services/scanning/scan_capture_commit_gate.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "domain/services/scanning/scan_recognition_source_resolver.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/errors/app_error.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroTimer>

#include <chrono>
#include <limits>

namespace tessavane {
namespace {

constexpr char confirmationOperation[] = "desktop_confirm_scan";
constexpr char confirmationFailureTitle[] = "feedback.unable_to_confirm_scan";
constexpr char confirmationUserProvider[] = "user";

// Gives the number after `value` and goes back to 0 after the largest one: 7 gives 8, the 64-bit
// maximum gives 0.
std::uint64_t confirmationNextGeneration(std::uint64_t value)
{
    return value == std::numeric_limits<std::uint64_t>::max() ? 0 : value + 1;
}

} // namespace

QCoro::Task<void> DesktopScanImportViewModel::confirmPrimary()
{
    if (reviewActionsDisabled()) {
        co_return;
    }
    const auto& active = m_matchComparison->active();
    if (!active) {
        co_return;
    }
    // `confirm` takes the choice by value, so a comparison that changes during the wait can't
    // alter what is being confirmed.
    auto confirming = confirm(active->choice);
    co_await std::move(confirming);
}

// Marks the job as committing, claims its scan, then records, reads and presents in that order.
// Every failure goes through `failConfirmation`, which undoes the marks and gives back the claim.
QCoro::Task<void> DesktopScanImportViewModel::confirm(ScanMatchChoice choice)
{
    if (reviewActionsDisabled()) {
        co_return;
    }
    const auto* chosenJob = selected();
    if (!chosenJob || !chosenJob->result) {
        co_return;
    }
    // A copy, because `selected()` points at a job of the model and the queue may change during
    // the waits below.
    const DesktopScanJob job = *chosenJob;
    insertCommittingJobID(job.id);
    std::optional<ScanID> claim;
    // A job without a row has nothing to claim. When the claim is refused, the scan is being
    // resolved elsewhere, so the committing mark set just above is taken back and nothing else has
    // changed.
    if (job.scanRecord) {
        if (!claimScan(job.scanRecord->id)) {
            eraseCommittingJobID(job.id);
            co_return;
        }
        claim = job.scanRecord->id;
    }
    setIsConfirmingMatch(true);
    const QPointer<DesktopScanImportViewModel> self(this);

    std::optional<ScanHistoryRecord> row;
    // The exception is kept and handled after the try block, so success and failure both pass the
    // check of `self` before a member is touched.
    std::exception_ptr failure;
    try {
        // The worker gets its own copies and a shared hold on the service, so it never reaches
        // into the model.
        auto recording = onWorker([persistence = m_persistence, record = job.scanRecord, result = *job.result, choice] {
            return persistence->recordMatchChoice(record, result, choice);
        });
        row = co_await std::move(recording);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        failConfirmation(job.id, failure, claim, false);
        co_return;
    }
    // The job is found again by its ID and takes the row that the recording returned, which
    // `handleAddSheetDismissed` later looks up.
    updateJob(job.id, [&row](DesktopScanJob& confirmed) {
        confirmed.status = DesktopScanJob::Status::recognized;
        confirmed.scanRecord = row;
    });

    auto readingMode = readCommitMode();
    const auto mode = co_await std::move(readingMode);
    if (!self) {
        co_return;
    }
    // These must be set before `presentCollectionSheet`, which passes the pending attachment and
    // mode to the form's model.
    setPendingCommitMode(mode);
    setPendingScanAttachment(makeScanAttachment(job));
    setPendingAddJobID(job.id);

    std::optional<CatalogCardDetail> detail;
    try {
        auto reading = onWorker([store = m_dependencies.store, cardID = choice.cardID] { return store->card(cardID); });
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
        if (missing) {
            failure = std::make_exception_ptr(AppError::notFound(choice.cardID.rawValue()));
        }
        failConfirmation(job.id, failure, claim, missing);
        co_return;
    }
    presentCollectionSheet(std::move(*detail));
    // `detail` has been moved away by now, so the provider is read from `m_showAdd`. Cards whose
    // primary provider is the user get no price refresh.
    if (!(m_showAdd && m_showAdd->card.primaryProvider == confirmationUserProvider)) {
        startPriceRefresh(choice.cardID);
    }
    // Only the confirming flag and the claim end here. The job's ID stays among the committing
    // ones until the form is dismissed.
    setIsConfirmingMatch(false);
    releaseScanClaim(claim);
}

// Without a queue service there is nobody to compete with, so the claim succeeds. Each successful
// claim is paired with one `releaseScanClaim`.
bool DesktopScanImportViewModel::claimScan(const ScanID& scanID)
{
    return !m_dependencies.scanQueue || m_dependencies.scanQueue->beginResolve(scanID);
}

void DesktopScanImportViewModel::releaseScanClaim(const std::optional<ScanID>& claim)
{
    if (claim && m_dependencies.scanQueue) {
        m_dependencies.scanQueue->endResolve(*claim);
    }
}

// Settings that increment compatible items give the automatic mode; other settings, and a failed
// read, give the interactive one.
QCoro::Task<CollectionCommitMode> DesktopScanImportViewModel::readCommitMode()
{
    try {
        auto reading = onWorker([store = m_dependencies.store] { return store->load(); });
        const auto settings = co_await std::move(reading);
        co_return settings.addExistingBehavior == AddExistingBehavior::incrementWhenCompatible
            ? CollectionCommitMode::automaticScanConfirmation
            : CollectionCommitMode::interactive;
    } catch (...) {
        // Unreadable settings are no failure of the action: the user saves the form by hand.
    }
    co_return CollectionCommitMode::interactive;
}

void DesktopScanImportViewModel::failConfirmation(const UUID& jobID, const std::exception_ptr& error,
                                                  const std::optional<ScanID>& claim, bool clearAttachment)
{
    eraseCommittingJobID(jobID);
    setPendingAddJobID(std::nullopt);
    setPendingCommitMode(CollectionCommitMode::interactive);
    if (clearAttachment) {
        setPendingScanAttachment(std::nullopt);
    }
    reportUserActionFailure(error, confirmationOperation, confirmationFailureTitle);
    setIsConfirmingMatch(false);
    releaseScanClaim(claim);
}

void DesktopScanImportViewModel::startPriceRefresh(const CardID& cardID)
{
    if (!m_dependencies.priceRefresh) {
        return;
    }
    // Nobody waits for it; its failure changes nothing the user asked for.
    runOnWorker([refresh = m_dependencies.priceRefresh, cardID] { refresh->refresh(cardID); });
}

CollectionScanAttachment DesktopScanImportViewModel::makeScanAttachment(const DesktopScanJob& job) const
{
    // A stored picture is attached by its relative path. The image bytes travel with the
    // attachment only when there is no row, no image cache or no resolved path.
    if (job.scanRecord && m_dependencies.imageCache) {
        const auto resolution = ScanRecognitionSourceResolver::resolvePath(*job.scanRecord, *m_dependencies.imageCache);
        if (const auto* path = std::get_if<ScanRecognitionSourceResolver::ResolvedPath>(&resolution)) {
            return {.scanID = job.scanRecord->id, .captureID = job.id, .relativePath = path->relativePath};
        }
    }
    return {.scanID = job.scanRecord ? std::optional<ScanID>(job.scanRecord->id) : std::nullopt,
            .imageData = job.imageData,
            .captureID = job.id};
}

void DesktopScanImportViewModel::presentCollectionSheet(CatalogCardDetail detail)
{
    auto& gate = m_dependencies.commitGate ? *m_dependencies.commitGate : ScanCaptureCommitGate::shared();
    // The form's model is built from `detail` before `detail` is moved into `setShowAdd`; the
    // other way round it would receive an emptied card.
    setPendingAddModel(std::make_unique<AddToCollectionViewModel>(detail, m_dependencies.collectionItems,
                                                                  m_pendingScanAttachment, m_pendingCommitMode, gate));
    setShowAdd(std::move(detail));
}

// Clears the form's state in any case, then advances the review only if the stored row says
// confirmed. Otherwise the job loses its committing mark and can be confirmed again.
QCoro::Task<void> DesktopScanImportViewModel::handleAddSheetDismissed()
{
    // A second dismissal during the waits below returns here, so one added card is counted once.
    if (m_isAdvancingAfterAdd) {
        co_return;
    }
    setIsAdvancingAfterAdd(true);
    // Copied first, because the next line clears the member.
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

    const QPointer<DesktopScanImportViewModel> self(this);
    const auto* handedOff = job(*jobID);
    std::optional<ScanID> scanID;
    bool added = false;
    if (handedOff && handedOff->scanRecord) {
        scanID = handedOff->scanRecord->id;
        try {
            auto reading = onWorker([scans = m_dependencies.scans, id = *scanID] { return scans->scanRecord(id); });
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
        eraseCommittingJobID(*jobID);
        setIsAdvancingAfterAdd(false);
        co_return;
    }

    // Asked with this job left out: with jobs A (just added) and B (recognized) the answer is
    // true, with A alone it is false.
    const bool othersWaiting = std::ranges::any_of(m_jobs, [&jobID](const DesktopScanJob& other) {
        return other.id != *jobID && other.status != DesktopScanJob::Status::confirmed;
    });
    if (othersWaiting) {
        setReviewDisplayJPEG(std::nullopt);
        // The review shows as loading under a new generation while no job is selected, until the
        // newest active job is applied below.
        setReviewLoad({.generation = confirmationNextGeneration(m_reviewLoad.generation), .isLoading = true});
        setSelectedID(std::nullopt);
        syncCatalogSearch(std::nullopt);
    }
    // The job leaves the active queue before its ID moves from the committing set to the committed
    // one.
    releaseCompletedJobFromActiveQueue(*jobID, scanID);
    eraseCommittingJobID(*jobID);
    insertCommittedJobID(*jobID);
    setSessionCompletedCount(m_sessionCompletedCount + 1);

    // Lets the page draw the release before the review moves on.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self) {
        co_return;
    }
    // Picked after the pause, so it reflects the queue as it stands then. If the others have gone
    // in the meantime, the selection is cleared instead.
    const auto newest = othersWaiting ? DesktopScanActiveQueuePolicy::newestActiveID(m_jobs) : std::nullopt;
    if (newest) {
        applySelection(*newest);
        revealQueueItem(*newest);
    } else {
        clearReviewSelection();
    }
    setIsAdvancingAfterAdd(false);
}

} // namespace tessavane

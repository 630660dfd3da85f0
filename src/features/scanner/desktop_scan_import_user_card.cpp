/*
 * Lets the user create a card from a scan and links the scan to it. prepareCreateCard fills a
 * draft from what is known of the selected job; saveUserCreatedCard claims the scan, creates the
 * card on a worker and then takes one of two ways. A job with a recognition result goes through
 * the ordinary confirmation, while one without has its scan row written here. Both ways close the
 * create sheet and end in showAdd.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/scans/scan_store.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "models/recognition/persisted_scan_draft.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/user_created_card_prefill.h"
#include "services/scanning/user_created_card_service.h"
#include "ui/concurrency/worker_call.h"

namespace tessavane {
namespace {

// Creating the card and updating the scan row report their failures with this same pair.
constexpr char userCardOperation[] = "desktop_create_user_card";
constexpr char userCardFailureTitle[] = "feedback.unable_to_save";

// Empty when the job has no stored row or the row carries no metadata yet.
std::optional<PersistedScanDraft> userCardStoredDraft(const DesktopScanJob& job)
{
    if (!job.scanRecord || !job.scanRecord->parsedMetadataJSON) {
        return std::nullopt;
    }
    return PersistedScanDraft::decode(*job.scanRecord->parsedMetadataJSON);
}

} // namespace

// One store fills three of the roles. The service is returned by value so that the worker can own
// it and need not reach into the view model.
UserCreatedCardService DesktopScanImportViewModel::userCardService() const
{
    return {.ingest = m_dependencies.store,
            .cards = m_dependencies.store,
            .images = m_dependencies.store,
            .imageCache = m_dependencies.imageCache,
            .persistence = m_persistence};
}

void DesktopScanImportViewModel::prepareCreateCard()
{
    if (reviewActionsDisabled()) {
        return;
    }
    const auto* job = selected();
    if (!job) {
        return;
    }
    const auto stored = userCardStoredDraft(*job);
    ScannedCardMetadata scanned;
    ExtractedCardMetadata extracted;
    // The live result wins over the stored draft; with neither, the form starts from empty
    // metadata. The perceptual hash comes from the stored draft in both cases.
    if (job->result) {
        scanned = job->result->scannedMetadata;
        extracted = job->result->extractedMetadata;
    } else if (stored) {
        scanned = stored->scanned;
        extracted = stored->extracted;
    }
    const auto perceptualHash = stored ? stored->perceptualHash : std::nullopt;
    // The draft is set before the sheet is shown, so the sheet opens on this scan's values.
    setCreateCardDraft(UserCreatedCardPrefill::from(scanned, extracted, perceptualHash));
    setShowCreateCard(true);
}

QCoro::Task<bool> DesktopScanImportViewModel::saveUserCreatedCard(UserCreatedCardDraft draft)
{
    const auto* chosen = selected();
    if (!chosen || !chosen->scanRecord) {
        co_return false;
    }
    // A copy, because the pointer from selected() need not survive the awaits below.
    const DesktopScanJob job = *chosen;
    const auto scanID = job.scanRecord->id;
    // The prefilled draft is the baseline for telling the user's edits from recognized values.
    const auto marked = m_createCardDraft ? draft.markingUserEdits(*m_createCardDraft) : draft;
    // Claimed before anything is written, so a scan resolved elsewhere gets no card of its own.
    if (!m_review->claimScan(scanID)) {
        co_return false;
    }
    const QPointer<DesktopScanImportViewModel> self(this);

    std::optional<CatalogCardDetail> detail;
    std::exception_ptr failure;
    try {
        auto creating = onWorker(
            [service = userCardService(), marked, scan = *job.scanRecord] { return service.createCard(marked, scan); });
        detail = co_await std::move(creating);
    } catch (...) {
        // Kept for later, so that the check for a destroyed view model comes before any member is
        // used to report it.
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        m_review->releaseScanClaim(scanID);
        reportUserActionFailure(failure, userCardOperation, userCardFailureTitle);
        co_return false;
    }

    if (job.result) {
        // The confirmation claims the scan itself.
        m_review->releaseScanClaim(scanID);
        auto confirming =
            confirm(ScanMatchChoice{.cardID = detail->card.id, .source = ScanMatchSource::manualCatalogSelection});
        co_await std::move(confirming);
        if (!self) {
            co_return false;
        }
        setShowCreateCard(false);
        co_return showAdd().has_value();
    }

    // No recognition result means nothing to confirm, so the row itself is marked identified, with
    // the new card as both its card and its selected card.
    auto updated = *job.scanRecord;
    updated.cardID = detail->card.id;
    updated.selectedCardID = detail->card.id;
    updated.recognitionStatus = RecognitionStatus::identified;
    try {
        auto writing = onWorker([scans = m_dependencies.scans, updated] { scans->updateScan(updated); });
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        m_review->releaseScanClaim(scanID);
        reportUserActionFailure(failure, userCardOperation, userCardFailureTitle);
        co_return false;
    }
    // The job changes only after the write succeeded, so it never shows a link that was not
    // stored.
    updateJob(job.id, [&updated](DesktopScanJob& linked) { linked.scanRecord = updated; });
    updateJob(job.id, [](DesktopScanJob& linked) { linked.status = DesktopScanJob::Status::recognized; });
    setPendingScanAttachment(m_review->makeScanAttachment(job));
    setPendingAddJobID(job.id);

    auto readingMode = m_review->readCommitMode();
    const auto mode = co_await std::move(readingMode);
    if (!self) {
        co_return false;
    }
    setPendingCommitMode(mode);
    m_review->presentCollectionSheet(std::move(*detail));
    // Held until the row is written and the collection sheet has its card, so nothing else can
    // claim the scan in between.
    m_review->releaseScanClaim(scanID);
    setShowCreateCard(false);
    co_return showAdd().has_value();
}

} // namespace tessavane

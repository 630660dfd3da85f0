/*
 * Turns a scan into a card described by the user: it prefills a draft from what was read off the
 * picture, then saves the edited draft and leads on to the add sheet. Saving claims the scan first
 * and does its writing on a worker. A job with a recognition result continues through the ordinary
 * confirmation, while one without is linked to the new card here. After each wait the code checks
 * that this object still exists before it touches a member.
 */
#include "features/scanner/desktop_scan_user_card_creation.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/stores/scanning/scan_store.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "models/recognition/persisted_scan_draft.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/user_created_card_prefill.h"
#include "services/scanning/user_created_card_service.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

namespace tessavane {
namespace {

constexpr char userCardOperation[] = "desktop_create_user_card";
constexpr char userCardFailureTitle[] = "feedback.unable_to_save";

std::optional<PersistedScanDraft> userCardStoredDraft(const DesktopScanJob& job)
{
    if (!job.scanRecord || !job.scanRecord->parsedMetadataJSON) {
        return std::nullopt;
    }
    return PersistedScanDraft::decode(*job.scanRecord->parsedMetadataJSON);
}

} // namespace

DesktopScanUserCardCreation::DesktopScanUserCardCreation(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review,
                                                         DesktopScanMatchConfirmation& confirmation, Services services,
                                                         QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_review(review)
    , m_confirmation(confirmation)
    , m_services(std::move(services))
{
}

DesktopScanUserCardCreation::~DesktopScanUserCardCreation() = default;

void DesktopScanUserCardCreation::setCreateCardDraft(std::optional<UserCreatedCardDraft> draft)
{
    assignProperty(this, m_createCardDraft, std::move(draft), &DesktopScanUserCardCreation::createCardDraftChanged);
}

void DesktopScanUserCardCreation::setShowCreateCard(bool show)
{
    assignProperty(this, m_showCreateCard, show, &DesktopScanUserCardCreation::showCreateCardChanged);
}

// The one catalog repository fills both the ingest and the cards role. Without a store, the three
// repositories are null.
UserCreatedCardService DesktopScanUserCardCreation::userCardService() const
{
    const auto& store = m_services.store;
    return {.ingest = store ? store->catalog() : nullptr,
            .cards = store ? store->catalog() : nullptr,
            .images = store ? store->images() : nullptr,
            .imageCache = m_services.imageCache,
            .persistence = m_services.persistence};
}

void DesktopScanUserCardCreation::prepareCreateCard()
{
    if (m_review.reviewActionsDisabled()) {
        return;
    }
    const auto* job = m_review.selected();
    if (!job) {
        return;
    }
    const auto stored = userCardStoredDraft(*job);
    ScannedCardMetadata scanned;
    ExtractedCardMetadata extracted;
    // The result held in memory wins over the stored draft. With neither, both metadata values
    // stay default-constructed and the sheet still opens.
    if (job->result) {
        scanned = job->result->scannedMetadata;
        extracted = job->result->extractedMetadata;
    } else if (stored) {
        scanned = stored->scanned;
        extracted = stored->extracted;
    }
    // The hash is taken from the stored draft even when the metadata came from the result, so a
    // job without a stored draft has none.
    const auto perceptualHash = stored ? stored->perceptualHash : std::nullopt;
    // Set before the sheet is shown, so whoever reacts to the show flag already finds the new
    // draft.
    setCreateCardDraft(UserCreatedCardPrefill::from(scanned, extracted, perceptualHash));
    setShowCreateCard(true);
}

// Returns true only if the add sheet has something to show at the end. False can therefore also
// follow after the card itself was created.
QCoro::Task<bool> DesktopScanUserCardCreation::saveUserCreatedCard(UserCreatedCardDraft draft)
{
    const auto* chosen = m_review.selected();
    if (!chosen || !chosen->scanRecord) {
        co_return false;
    }
    // Copied because the pointer belongs to the review's current selection, which may change while
    // the coroutine is suspended.
    const DesktopScanJob job = *chosen;
    const auto scanID = job.scanRecord->id;
    // The prefilled draft is the baseline against which the user's edits are marked; without one
    // the draft goes on as it came.
    const auto marked = m_createCardDraft ? draft.markingUserEdits(*m_createCardDraft) : draft;
    // Claimed before anything is written, so a scan resolved elsewhere gets no card of its own.
    if (!m_confirmation.claimScan(scanID)) {
        co_return false;
    }
    const QPointer<DesktopScanUserCardCreation> self(this);

    std::optional<CatalogCardDetail> detail;
    std::exception_ptr failure;
    try {
        auto creating = onWorker(
            [service = userCardService(), marked, scan = *job.scanRecord] { return service.createCard(marked, scan); });
        detail = co_await std::move(creating);
    } catch (...) {
        // Kept instead of handled here, since releasing the claim and reporting both need members,
        // and those may be touched only after the check below.
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        m_confirmation.releaseScanClaim(scanID);
        m_services.reportFailure(failure, userCardOperation, userCardFailureTitle);
        co_return false;
    }

    // The new card goes through the same confirmation as a card picked from the catalog by hand,
    // so the linking further down is skipped.
    if (job.result) {
        // The confirmation claims the scan itself.
        m_confirmation.releaseScanClaim(scanID);
        auto confirming = m_confirmation.confirm(
            ScanMatchChoice{.cardID = detail->card.id, .source = ScanMatchSource::manualCatalogSelection});
        co_await std::move(confirming);
        if (!self) {
            co_return false;
        }
        setShowCreateCard(false);
        co_return m_confirmation.showAdd().has_value();
    }

    // The link is made on a copy and written to storage first. The queue gets the same record only
    // after the write succeeded, so a failed write leaves the listed job unchanged.
    auto updated = *job.scanRecord;
    updated.cardID = detail->card.id;
    updated.selectedCardID = detail->card.id;
    updated.recognitionStatus = RecognitionStatus::identified;
    try {
        auto writing = onWorker([scans = m_services.scans, updated] { scans->updateScan(updated); });
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        m_confirmation.releaseScanClaim(scanID);
        m_services.reportFailure(failure, userCardOperation, userCardFailureTitle);
        co_return false;
    }
    m_queue.update(job.id, [&updated](DesktopScanJob& linked) { linked.scanRecord = updated; });
    m_queue.update(job.id, [](DesktopScanJob& linked) { linked.status = DesktopScanJob::Status::recognized; });
    m_confirmation.setPendingScanAttachment(m_confirmation.makeScanAttachment(job));
    m_confirmation.setPendingAddJobID(job.id);

    auto readingMode = m_confirmation.readCommitMode();
    const auto mode = co_await std::move(readingMode);
    if (!self) {
        co_return false;
    }
    // The attachment, the job id and the commit mode are all in place before the sheet is
    // presented.
    m_confirmation.setPendingCommitMode(mode);
    m_confirmation.presentCollectionSheet(std::move(*detail));
    // Held through the wait for the commit mode, so the scan stays claimed until its sheet has
    // been presented.
    m_confirmation.releaseScanClaim(scanID);
    setShowCreateCard(false);
    co_return m_confirmation.showAdd().has_value();
}

} // namespace tessavane

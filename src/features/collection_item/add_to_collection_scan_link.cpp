/*
 * Ties a save from the add sheet to the scan it came from, so that a capture is not added twice.
 * claimCapture asks the gate first; a capture that is already committed goes through
 * recoverCommittedCapture, which repeats the link and ends as a saved sheet without a second
 * collection write. linkScan and markScanReviewCompleted update the scan record, while m_workflow
 * records which of the two stages, collection write and review, is done. Repository work runs
 * through onWorker on captured values, and a QPointer is checked before members are used again
 * after a wait.
 */
#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/scan_repository.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "features/collection_item/scan_queue_commit_handling.h"
#include "foundation/errors/app_error.h"
#include "models/scanning/scan_file_release_policy.h"
#include "services/feedback/user_facing_failure.h"
#include "services/scanning/scan_capture_commit_gate.h"
#include "services/scanning/scan_capture_trace.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"

#include <QPointer>

#include <chrono>
#include <utility>
#include <variant>

namespace tessavane {

// True means the caller may go on to save: there is no capture to guard, or this call has just
// claimed it. False means another confirmation is in flight or the capture was already committed,
// in which case the recovery has run by the time this returns, whether it succeeded or not.
QCoro::Task<bool> AddToCollectionViewModel::claimCapture()
{
    const auto capture = captureID();
    if (!capture) {
        co_return true;
    }
    const auto claim = m_confirmationGate.beginConfirmation(*capture);
    if (std::holds_alternative<ScanCaptureCommitGate::Claimed>(claim)) {
        ScanCaptureTrace::confirmationClaimed(*capture);
        co_return true;
    }
    if (std::holds_alternative<ScanCaptureCommitGate::AlreadyInFlight>(claim)) {
        ScanCaptureTrace::confirmIgnored(*capture, "alreadyInFlight");
        co_return false;
    }
    ScanCaptureTrace::confirmResolved(*capture);
    auto pending44 = recoverCommittedCapture(std::get<ScanCaptureCommitGate::AlreadyCommitted>(claim).itemID);
    co_await std::move(pending44);
    co_return false;
}

// Failures are published here and not rethrown, so claimCapture gets no exception from a failed
// link or review. The saved state is set only after both writes have gone through.
QCoro::Task<void> AddToCollectionViewModel::recoverCommittedCapture(CollectionItemID itemID)
{
    const QPointer<AddToCollectionViewModel> self(this);
    try {
        auto pending45 = linkScan(itemID);
        co_await std::move(pending45);
        if (self && m_commitMode == CollectionCommitMode::automaticScanConfirmation) {
            auto pending46 = markScanReviewCompleted();
            co_await std::move(pending46);
        }
    } catch (...) {
        if (self) {
            publishScanFailure(std::current_exception(), addOperation, addFailedKey);
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // markScanReviewCompleted leaves the workflow alone while collectionWriteSucceeded is false,
    // so both flags are set here. In interactive mode the review stays open for
    // completeScanReview.
    auto workflow = m_workflow;
    workflow.collectionWriteSucceeded = true;
    if (m_commitMode == CollectionCommitMode::automaticScanConfirmation) {
        workflow.scanReviewCompleted = true;
    }
    setWorkflow(workflow);
    // The workflow must be set before this: the view reacts to didSave by reading
    // scanReviewCompleted to decide whether to close by itself.
    setDidSave(true);
    if (const auto capture = captureID()) {
        setReviewCompletionCount(m_reviewCompletionCount + 1);
        ScanCaptureTrace::reviewCompleted(*capture);
    }
}

QCoro::Task<void> AddToCollectionViewModel::linkScan(CollectionItemID itemID)
{
    // Kept in memory before any wait, so resolvedCollectionItemID can find the copy even without a
    // scan record or when the write below fails.
    m_linkedCollectionItemID = itemID;
    if (const auto capture = captureID()) {
        ScanCaptureTrace::collectionItemLinked(*capture, itemID);
    }
    const auto scan = scanID();
    if (!scan) {
        co_return;
    }
    auto* scans = m_services.scans;
    const auto cardID = m_detail.card.id;
    // Read, change and write happen in one worker call. It captures values and the repository
    // pointer but not the model, so the model may go away meanwhile; the repository must outlive
    // the call.
    auto pending16 = onWorker([scans, scan, itemID, cardID] {
        auto record = scans->scan(*scan);
        if (!record) {
            throw AppError::database("scan-missing");
        }
        record->collectionItemID = itemID;
        record->cardID = cardID;
        record->selectedCardID = cardID;
        scans->updateScan(*record);
    });
    co_await std::move(pending16);
}

// Marks the scan confirmed and then the workflow reviewed. Without a scan there is no record to
// write, so only the flag changes. A missing record or an unresolved copy throws, and the callers
// turn that into a published failure.
QCoro::Task<void> AddToCollectionViewModel::markScanReviewCompleted()
{
    const QPointer<AddToCollectionViewModel> self(this);
    const auto scan = scanID();
    if (!scan) {
        if (m_workflow.collectionWriteSucceeded) {
            auto workflow = m_workflow;
            workflow.scanReviewCompleted = true;
            setWorkflow(workflow);
        }
        co_return;
    }
    auto* scans = m_services.scans;
    auto pending17 = onWorker([scans, scan] { return scans->scan(*scan); });
    auto record = co_await std::move(pending17);
    if (!record) {
        throw AppError::database("scan-missing");
    }
    if (!self) {
        co_return;
    }
    auto pending47 = resolvedCollectionItemID(*record);
    const auto itemID = co_await std::move(pending47);
    if (!self) {
        co_return;
    }
    if (!itemID) {
        throw AppError::database("collection-item-missing");
    }
    record->collectionItemID = *itemID;
    record->cardID = m_detail.card.id;
    record->selectedCardID = m_detail.card.id;
    record->recognitionStatus = RecognitionStatus::confirmed;
    record->confirmedAt = std::chrono::system_clock::now();
    const auto updated = *record;
    auto pending18 = onWorker([scans, updated] { scans->updateScan(updated); });
    co_await std::move(pending18);
    if (!self) {
        co_return;
    }
    if (m_services.scanQueue) {
        const auto queue = m_services.scanQueue;
        auto pending48 = queue->refresh();
        co_await std::move(pending48);
        if (!self) {
            co_return;
        }
    }
    // Review counts as done only on top of a successful collection write. During recovery that
    // flag may still be false, and recoverCommittedCapture then sets both.
    if (m_workflow.collectionWriteSucceeded) {
        auto workflow = m_workflow;
        workflow.scanReviewCompleted = true;
        setWorkflow(workflow);
    }
}

// Looks for the copy in order of cost: the link made by this model, the one stored in the record,
// then a lookup by capture ID on the worker. The record is taken by value so that it lives in the
// coroutine's own frame.
QCoro::Task<std::optional<CollectionItemID>>
AddToCollectionViewModel::resolvedCollectionItemID(ScanHistoryRecord record)
{
    if (m_linkedCollectionItemID) {
        co_return m_linkedCollectionItemID;
    }
    if (record.collectionItemID) {
        co_return record.collectionItemID;
    }
    if (const auto capture = captureID()) {
        auto* collection = m_services.collection;
        const auto id = *capture;
        auto pending19 = onWorker([collection, id] { return collection->collectionItemID(id); });
        co_return co_await std::move(pending19);
    }
    co_return std::nullopt;
}

// Returns whether the sheet may finish: false before the collection write, true at once when the
// review is already done, otherwise the result of trying it now. A failed try leaves
// scanReviewCompleted false, so calling again retries.
QCoro::Task<bool> AddToCollectionViewModel::completeScanReview()
{
    if (m_workflow.collectionWriteSucceeded && !m_workflow.scanReviewCompleted) {
        const QPointer<AddToCollectionViewModel> self(this);
        std::exception_ptr failure;
        try {
            auto pending49 = markScanReviewCompleted();
            co_await std::move(pending49);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            co_return true;
        }
        if (self) {
            publishScanFailure(failure, "complete_scan_review", "feedback.unable_to_save");
        }
        co_return false;
    }
    co_return m_workflow.collectionWriteSucceeded;
}

namespace {

// A settings read that fails counts as `never`, as the scan's own release does.
bool keepsScanPhotoWithNewCopy(SettingsRepository* settings)
{
    ScanImageRetention retention = ScanImageRetention::never;
    if (settings) {
        try {
            retention = settings->load().scanImageRetention;
        } catch (...) {
            retention = ScanImageRetention::never;
        }
    }
    return !ScanFileReleasePolicy::plan(ScanCommitDisposition::collectionCardAdded, retention).removeOriginal;
}

} // namespace

// The settings read, the image load and the attach all run on the worker. Once that ends normally
// the photo is dropped from the model, even if the retention or missing data meant nothing was
// attached; an exception passes to the caller and leaves the photo in place.
QCoro::Task<void> AddToCollectionViewModel::attachScanPhoto(CollectionItemID itemID, bool replaceExisting)
{
    if (!m_scanAttachment || !m_services.localImages) {
        co_return;
    }
    const QPointer<AddToCollectionViewModel> self(this);
    const auto attachment = *m_scanAttachment;
    const auto localImages = m_services.localImages;
    const CollectionItemPhotoStores stores(m_services);
    auto* settings = m_services.settings;
    auto pending20 = onWorker([attachment, localImages, stores, settings, itemID, replaceExisting] {
        // The copy's photo is the scan's: it is kept only where the scan-image retention keeps that photo.
        if (!keepsScanPhotoWithNewCopy(settings)) {
            return;
        }
        const auto data = attachment.resolvedImageData(*localImages);
        if (!data || data->empty()) {
            return;
        }
        // Captures are const inside this lambda, so the service gets a local copy it can modify.
        auto adapters = stores;
        CollectionItemPhotoService service(adapters.collection, adapters.images, adapters.scans, *localImages);
        service.attach(*data, itemID, replaceExisting, true, attachment.scanID);
    });
    co_await std::move(pending20);
    if (self) {
        dropAttachmentPhoto();
    }
}

QCoro::Task<void> AddToCollectionViewModel::releaseScanResources(ScanCommitDisposition disposition)
{
    const auto scan = scanID();
    if (!scan) {
        co_return;
    }
    const QPointer<AddToCollectionViewModel> self(this);
    if (m_services.scanQueue) {
        const auto queue = m_services.scanQueue;
        auto pending50 = queue->releaseAllTransientResources(*scan, disposition);
        co_await std::move(pending50);
    }
    if (self) {
        dropAttachmentPhoto();
    }
}

void AddToCollectionViewModel::dropAttachmentPhoto()
{
    // Only the bytes and the path go. The attachment stays, and with it the scan ID that later
    // review steps need.
    if (m_scanAttachment) {
        m_scanAttachment->imageData.clear();
        m_scanAttachment->relativePath.reset();
    }
}

// Brings back the saved state of a scan whose record already names a copy. A failed read is
// ignored and leaves the sheet ready for a normal add.
QCoro::Task<void> AddToCollectionViewModel::restoreExistingCollectionCommitIfNeeded()
{
    const auto scan = scanID();
    if (!scan) {
        co_return;
    }
    const QPointer<AddToCollectionViewModel> self(this);
    auto* scans = m_services.scans;
    std::optional<ScanHistoryRecord> record;
    try {
        auto pending21 = onWorker([scans, scan] { return scans->scan(*scan); });
        record = co_await std::move(pending21);
    } catch (...) {
        co_return;
    }
    if (!self || !record || !record->collectionItemID) {
        co_return;
    }
    m_linkedCollectionItemID = record->collectionItemID;
    if (!m_commitOutcome) {
        setCommitOutcome(CollectionCommitOutcome::added());
    }
    // The link proves the collection write; the recognition status tells whether the review was
    // finished too. An automatic confirmation that stopped between the two completes its review
    // below.
    setWorkflow({true, record->recognitionStatus == RecognitionStatus::confirmed});
    setDidSave(true);
    if (m_commitMode == CollectionCommitMode::automaticScanConfirmation && !m_workflow.scanReviewCompleted) {
        auto pending51 = completeScanReview();
        co_await std::move(pending51);
    }
}

void AddToCollectionViewModel::publishScanFailure(const std::exception_ptr& error, const char* operation,
                                                  const char* messageKey)
{
    // Only database errors put their own detail in the event; whatever else was thrown keeps this
    // code.
    std::string code = "unclassified";
    try {
        std::rethrow_exception(error);
    } catch (const AppError& appError) {
        if (appError.kind() == AppError::Kind::database) {
            code = appError.detail();
        }
    } catch (...) {
    }
    m_scanErrorEvents.push_back({code, operation});
    emit scanErrorEventsChanged();
    UserFacingFailure::log(error, operation);
    setErrorMessage(localizedText(messageKey));
}

} // namespace tessavane

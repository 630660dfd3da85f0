/*
 * Lets go of a scan's image files and their rows once the scan is settled, and deletes whole
 * scans. A release plan, worked out from the disposition and the retention setting, drives both
 * halves of the work: the references are cleared on a copy of the record, then applyReleasePlan
 * writes that copy and removes what it no longer names. Files go before the folder, which is
 * looked at last.
 */
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/scanning/scan_store.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_persistence_service.h"

#include <chrono>

namespace tessavane {
namespace {

// An unread retention keeps the original wherever some setting would keep it: only the dispositions that remove
// it under every setting still do.
ScanFileReleasePlan scanReleasePlan(ScanCommitDisposition disposition,
                                    const std::optional<ScanImageRetention>& retention)
{
    return ScanFileReleasePolicy::plan(disposition, retention.value_or(ScanImageRetention::always));
}

// Works on its own copy, so the caller can still compare the result with the record it passed in;
// applyReleasePlan skips the row update when the two are equal.
ScanHistoryRecord scanReleaseDroppingReferences(ScanHistoryRecord record, const ScanFileReleasePlan& plan)
{
    if (plan.removeOriginal) {
        record.originalImageID.reset();
    }
    if (plan.removeNormalized) {
        record.normalizedImageID.reset();
    }
    if (plan.removeRecognition) {
        record.recognitionImageID.reset();
    }
    return record;
}

} // namespace

ScanHistoryRecord ScanPersistenceService::releaseCommittedFiles(const ScanHistoryRecord& record,
                                                                ScanCommitDisposition disposition)
{
    const auto plan = scanReleasePlan(disposition, readRetention());
    auto updated = scanReleaseDroppingReferences(record, plan);
    switch (disposition) {
    case ScanCommitDisposition::quantityIncremented:
    case ScanCommitDisposition::collectionCardAdded:
        updated.recognitionStatus = RecognitionStatus::confirmed;
        // A confirmation time already on the record is kept, so releasing a scan twice does not
        // move it. A new one is cut to whole milliseconds: 10.1239 s becomes 10.123 s.
        if (!updated.confirmedAt) {
            updated.confirmedAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
        }
        break;
    case ScanCommitDisposition::cancelled:
        updated.recognitionStatus = RecognitionStatus::cancelled;
        break;
    // These dispositions change only which images are kept; the status stays as the record has it.
    case ScanCommitDisposition::removed:
    case ScanCommitDisposition::retry:
    case ScanCommitDisposition::imageReplaced:
    case ScanCommitDisposition::failed:
        break;
    }
    applyReleasePlan(updated, record, plan);
    return updated;
}

// Uses the plan of a newly added card but, unlike releaseCommittedFiles, leaves the status and
// confirmation time untouched.
ScanHistoryRecord ScanPersistenceService::releaseConfirmedRecognitionFiles(const ScanHistoryRecord& record)
{
    const auto plan = scanReleasePlan(ScanCommitDisposition::collectionCardAdded, readRetention());
    const auto updated = scanReleaseDroppingReferences(record, plan);
    applyReleasePlan(updated, record, plan);
    return updated;
}

void ScanPersistenceService::applyReleasePlan(const ScanHistoryRecord& updated, const ScanHistoryRecord& previous,
                                              const ScanFileReleasePlan& plan)
{
    const auto& scanID = updated.id;
    // The row lets go of the image rows before they are deleted (foreign keys).
    if (updated != previous) {
        m_scans->updateScan(updated);
    }
    const auto removeWithRow = [&](bool remove, std::string_view fileName, ImageKind kind) {
        if (remove) {
            removeScanFile(scanID, fileName);
            m_artwork->deleteImageRecord(scanImageID(scanID, kind));
        }
    };
    removeWithRow(plan.removeOriginal, "original.jpg", ImageKind::scanOriginal);
    removeWithRow(plan.removeNormalized, "normalized.jpg", ImageKind::scanNormalized);
    removeWithRow(plan.removeRecognition, "recognition.jpg", ImageKind::scanRecognition);
    // The debug images are removed as files only; no reference or image row is handled for them.
    if (plan.removeDebugImages) {
        removeScanFile(scanID, "recognition-debug.jpg");
        removeScanFile(scanID, "footer-ocr.jpg");
    }
    if (scanFolderReachable(scanID)) {
        m_imageCache->removeScanDirectoryIfEmptyOfRequiredFiles(scanID);
    }
}

void ScanPersistenceService::removeAbandonedScanDirectories()
{
    for (const auto& scanID : m_imageCache->scanDirectoryIDs()) {
        removeAbandonedScanDirectory(scanID);
    }
}

void ScanPersistenceService::deleteScan(const ScanHistoryRecord& record)
{
    // The row goes first: if that throws, no file has been touched and the scan is still whole.
    m_scans->deleteScan(record.id);
    removeScanFile(record.id, "original.jpg");
    removeDerivedImages(record.id);
    try {
        removeAbandonedScanDirectory(record.id);
    } catch (const std::exception&) {
        // A later sweep removes the folder.
    }
}

} // namespace tessavane

/*
 * Decides from enum values alone which images of a scan go and which stay; nothing here touches a
 * file. One function plans the release of a scan that was handed back, the other answers for a
 * scan by its recognition status.
 */
#include "models/scanning/scan_file_release_policy.h"

namespace tessavane::ScanFileReleasePolicy {
namespace {

bool releaseRemovesOriginal(ScanCommitDisposition disposition, ScanImageRetention retention)
{
    switch (disposition) {
    case ScanCommitDisposition::quantityIncremented:
        return retention != ScanImageRetention::always;
    case ScanCommitDisposition::collectionCardAdded:
        return retention == ScanImageRetention::unidentifiedOnly || retention == ScanImageRetention::never;
    case ScanCommitDisposition::removed:
    case ScanCommitDisposition::cancelled:
        return true;
    case ScanCommitDisposition::retry:
    case ScanCommitDisposition::imageReplaced:
    case ScanCommitDisposition::failed:
        return false;
    }
    // Reached just by a value outside the named cases; the original is then kept.
    return false;
}

} // namespace

ScanFileReleasePlan plan(ScanCommitDisposition disposition, ScanImageRetention retention)
{
    // A retried or re-photographed scan keeps its original but loses this derived image.
    const bool keepsNormalized = disposition == ScanCommitDisposition::failed;
    return {.removeOriginal = releaseRemovesOriginal(disposition, retention),
            .removeNormalized = !keepsNormalized,
            .removeRecognition = true,
            .removeDebugImages = true};
}

bool shouldRetainPendingImages(RecognitionStatus status, ScanImageRetention retention)
{
    switch (status) {
    case RecognitionStatus::confirmed:
        return retention == ScanImageRetention::always || retention == ScanImageRetention::confirmedOnly;
    case RecognitionStatus::cancelled:
        return retention == ScanImageRetention::always;
    // A status added later lands here and keeps its images until it gets a case of its own.
    default:
        return true;
    }
}

} // namespace tessavane::ScanFileReleasePolicy

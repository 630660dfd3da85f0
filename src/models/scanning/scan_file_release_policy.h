#pragma once

#include "models/recognition/recognition_status.h"
#include "models/recognition/scan_image_retention.h"
#include "models/scanning/scan_commit_disposition.h"

namespace tessavane {

// Which of a scan's files (and their image rows) a release removes.
struct ScanFileReleasePlan {
    // "original.jpg" and its row; the scan row loses its original image.
    bool removeOriginal = false;
    bool removeNormalized = false;
    bool removeRecognition = false;
    // "recognition-debug.jpg" and "footer-ocr.jpg", which have no rows.
    bool removeDebugImages = false;

    friend bool operator==(const ScanFileReleasePlan&, const ScanFileReleasePlan&) = default;
};

namespace ScanFileReleasePolicy {

// The derived images go by the disposition alone; the original by the disposition and the user's retention. A
// scan that only raised a copy's quantity keeps its photo under `always` alone, a new collection card under `always`
// and `confirmedOnly`; a retried or re-photographed scan keeps its original, a scan left unconfirmed its normalized
// image too.
ScanFileReleasePlan plan(ScanCommitDisposition disposition, ScanImageRetention retention);

// Whether a scan in this status keeps its images under the retention: every status still in work does; a
// confirmed scan under `always` and `confirmedOnly`, a cancelled one under `always` only.
bool shouldRetainPendingImages(RecognitionStatus status, ScanImageRetention retention);

} // namespace ScanFileReleasePolicy

} // namespace tessavane

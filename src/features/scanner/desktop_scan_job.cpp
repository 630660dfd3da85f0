#include "features/scanner/desktop_scan_job.h"

#include "recognition/image_processing/card_image_storage_policy.h"

#include <algorithm>

namespace tessavane {

bool DesktopScanJob::isRemaining(Status status)
{
    return status == Status::queued || status == Status::processing || status == Status::matching;
}

bool DesktopScanJob::isCountedForReview(Status status)
{
    return status == Status::recognized || status == Status::review || status == Status::pendingEnrichment;
}

bool DesktopScanJob::isReviewable(Status status)
{
    return status == Status::recognized || status == Status::review;
}

bool DesktopScanJob::isActive(Status status)
{
    return status != Status::confirmed;
}

std::string_view toString(DesktopScanJob::Status status)
{
    using Status = DesktopScanJob::Status;
    switch (status) {
    case Status::queued:
        return "queued";
    case Status::processing:
        return "processing";
    case Status::matching:
        return "matching";
    case Status::recognized:
        return "recognized";
    case Status::review:
        return "review";
    case Status::pendingEnrichment:
        return "pendingEnrichment";
    case Status::unidentified:
        return "unidentified";
    case Status::failed:
        return "failed";
    case Status::confirmed:
        return "confirmed";
    }
    return "queued";
}

namespace DesktopScanActiveQueuePolicy {

std::optional<UUID> newestActiveID(const std::vector<DesktopScanJob>& jobs)
{
    const auto found = std::ranges::find_if(jobs, [](const auto& job) { return DesktopScanJob::isActive(job.status); });
    if (found == jobs.end()) {
        return std::nullopt;
    }
    return found->id;
}

void sortNewestFirst(std::vector<DesktopScanJob>& jobs)
{
    // Jobs without a row sort as created in the distant past.
    const auto key = [](const DesktopScanJob& job) -> std::optional<Timestamp> {
        if (!job.scanRecord) {
            return std::nullopt;
        }
        return job.scanRecord->createdAt;
    };
    std::ranges::stable_sort(jobs, [&key](const DesktopScanJob& a, const DesktopScanJob& b) {
        const auto keyA = key(a);
        const auto keyB = key(b);
        if (keyA != keyB) {
            return keyA > keyB;
        }
        return a.id.uuidString() > b.id.uuidString();
    });
}

} // namespace DesktopScanActiveQueuePolicy

namespace DesktopScanQueueImageRetention {

DesktopScanJob::Bytes rowPayload(bool fileBacked, const DesktopScanJob::Bytes& imageData,
                                 const DesktopScanJob::Bytes& previewJPEG)
{
    if (fileBacked && !previewJPEG.empty()) {
        return {};
    }
    if (!imageData.empty()) {
        return CardImageStoragePolicy::optimizeCapturedJPEG(imageData, maxPixel, jpegQuality);
    }
    return {};
}

} // namespace DesktopScanQueueImageRetention

} // namespace tessavane

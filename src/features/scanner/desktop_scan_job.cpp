#include "features/scanner/desktop_scan_job.h"

#include "services/recognition/image_processing/card_image_storage_policy.h"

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
    // Jobs are large and a restored queue holds up to 10,000, mostly in order already: the keys are made once and
    // only jobs out of place are moved, along the cycles of the order. Identifier texts are made only for ties.
    struct SortKey {
        // None for a job without an intake time or a row: as taken in in the distant past.
        std::optional<Timestamp> takenIn;
        std::size_t index = 0;
    };
    std::vector<SortKey> keys;
    keys.reserve(jobs.size());
    for (std::size_t index = 0; index < jobs.size(); ++index) {
        const auto& job = jobs[index];
        auto takenIn = job.takenInAt;
        if (!takenIn && job.scanRecord) {
            takenIn = job.scanRecord->createdAt;
        }
        keys.push_back({takenIn, index});
    }
    std::ranges::stable_sort(keys, [&jobs](const SortKey& a, const SortKey& b) {
        if (a.takenIn != b.takenIn) {
            return a.takenIn > b.takenIn;
        }
        return jobs[a.index].id.uuidString() > jobs[b.index].id.uuidString();
    });
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (keys[start].index == start) {
            continue;
        }
        // Position `start` takes the job from keys[start].index, which takes the one from its own source, and so on.
        auto carried = std::move(jobs[start]);
        auto position = start;
        while (keys[position].index != start) {
            const auto source = keys[position].index;
            jobs[position] = std::move(jobs[source]);
            keys[position].index = position;
            position = source;
        }
        jobs[position] = std::move(carried);
        keys[position].index = position;
    }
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

#pragma once

#include "features/scanner/desktop_scan_job_result.h"
#include "foundation/ids/uuid.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/scan_classification_outcome.h"
#include "models/recognition/scan_history_record.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One image on its way through the scan import page. Looked up by `id`; the first job in list order with an
// identifier is the one meant. Whole jobs are never compared.
struct DesktopScanJob {
    using Bytes = std::vector<std::uint8_t>;

    enum class Status {
        queued,
        processing,
        matching,
        recognized,
        review,
        pendingEnrichment,
        unidentified,
        failed,
        confirmed,
    };

    // A dropped file's own identity, or a camera still's capture identifier.
    UUID id;
    // The file itself, or a path made from a still's name where no file need exist.
    std::filesystem::path url;
    // Empty for a file job (its image is read from `url` when processed) and once the bytes are released.
    Bytes imageData;
    // The queue row's thumbnail, 160 px on its longer side; empty when none could be made.
    Bytes previewJPEG;
    Status status = Status::queued;
    // Without image bytes, trace or footer debug image: the full result goes only to the scan row.
    DesktopScanJobResult result;
    std::optional<ScanHistoryRecord> scanRecord;
    // The user-facing text of the last failure.
    std::optional<std::string> errorMessage;
    // When its photo was taken in, as kept since; known for a job brought back after a restart.
    std::optional<Timestamp> takenInAt;

    // Still to be worked on: queued, processing, matching.
    static bool isRemaining(Status status);
    // Counted for review: recognized, review, pendingEnrichment.
    static bool isCountedForReview(Status status);
    // Stepped through in review: recognized, review.
    static bool isReviewable(Status status);
    // Every status but confirmed; a failed job is active.
    static bool isActive(Status status);
};

std::string_view toString(DesktopScanJob::Status status);

// Which work area of the scan import page is shown.
enum class DesktopScanWorkspaceMode {
    camera,
    review,
};

// A request to the page to scroll the queue list to a job; each request carries a new generation, so asking twice
// for the same job still gives two different values.
struct DesktopScanQueueReveal {
    UUID id;
    std::uint64_t generation = 0;

    friend bool operator==(const DesktopScanQueueReveal&, const DesktopScanQueueReveal&) = default;
};

// The review image load: a load finishing under an older generation is dropped.
struct DesktopReviewLoadCoordinator {
    std::uint64_t generation = 0;
    bool isLoading = false;

    friend bool operator==(const DesktopReviewLoadCoordinator&, const DesktopReviewLoadCoordinator&) = default;
};

// The place of the selected job among the reviewable jobs.
struct DesktopScanReviewNavigation {
    // Zero-based.
    std::int64_t index = 0;
    std::int64_t count = 0;

    friend bool operator==(const DesktopScanReviewNavigation&, const DesktopScanReviewNavigation&) = default;
};

// Which job a list shows first, and the newest-first order of a restored list.
namespace DesktopScanActiveQueuePolicy {

// The first job that is not confirmed; the list is kept newest first.
std::optional<UUID> newestActiveID(const std::vector<DesktopScanJob>& jobs);
// Stable: later first by the time the photo was taken in, else by its scan row's creation (rows are begun newest
// photo first, so their times run against the list's order wherever the intake time is known); jobs with neither
// last, ties by descending upper-case identifier text.
void sortNewestFirst(std::vector<DesktopScanJob>& jobs);

} // namespace DesktopScanActiveQueuePolicy

// Which image bytes a new job keeps in memory.
namespace DesktopScanQueueImageRetention {

inline constexpr int maxPixel = 1575;
inline constexpr double jpegQuality = 0.88;

// Empty for a file job with a preview (its image is read when processed); otherwise the given bytes optimised to
// 1575 px at quality 0.88; empty without bytes.
DesktopScanJob::Bytes rowPayload(bool fileBacked, const DesktopScanJob::Bytes& imageData,
                                 const DesktopScanJob::Bytes& previewJPEG);

} // namespace DesktopScanQueueImageRetention

} // namespace tessavane

/*
 * Checks the rules that work on scan jobs outside the queue: which job is the newest active one,
 * how jobs are sorted, which image bytes are kept for a job, and when two reveals are equal. The
 * sorting and retention tests run tables of inputs and expected results. Jobs come from one
 * helper, which attaches a scan record only when a creation time is given.
 */
#include "features/scanner/desktop_scan_job.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

using DesktopScanJobStatus = DesktopScanJob::Status;

// Without a creation time the job has no scan record, which the sorting test uses as a job without
// a row. The identifier text is parsed and dereferenced at once, so it must be a valid UUID; empty
// text gives a random one.
DesktopScanJob desktopScanJobWith(DesktopScanJobStatus status, std::string_view id = {},
                                  std::optional<Timestamp> createdAt = std::nullopt)
{
    DesktopScanJob job;
    job.id = id.empty() ? UUID::random() : *UUID::fromString(id);
    job.status = status;
    if (createdAt) {
        job.scanRecord = ScanHistoryRecord{};
        job.scanRecord->createdAt = *createdAt;
    }
    return job;
}

// Reduces jobs to identifier text so that a failed comparison prints readable lists. The expected
// constants must therefore be written in the letter case that uuidString returns.
std::vector<std::string> desktopScanJobIDs(const std::vector<DesktopScanJob>& jobs)
{
    std::vector<std::string> ids;
    for (const auto& job : jobs) {
        ids.push_back(job.id.uuidString());
    }
    return ids;
}

TEST(DesktopScanActiveQueuePolicyTest, TheNewestActiveJobIsTheFirstThatIsNotConfirmed)
{
    EXPECT_EQ(DesktopScanActiveQueuePolicy::newestActiveID({}), std::nullopt);
    EXPECT_EQ(DesktopScanActiveQueuePolicy::newestActiveID({desktopScanJobWith(DesktopScanJobStatus::confirmed),
                                                            desktopScanJobWith(DesktopScanJobStatus::confirmed)}),
              std::nullopt);
    // The confirmed job in front is skipped, and the failed one behind it counts as active, so a
    // failure does not end a job's place in the active queue.
    const std::vector jobs{desktopScanJobWith(DesktopScanJobStatus::confirmed),
                           desktopScanJobWith(DesktopScanJobStatus::failed),
                           desktopScanJobWith(DesktopScanJobStatus::queued)};
    EXPECT_EQ(DesktopScanActiveQueuePolicy::newestActiveID(jobs), jobs[1].id);
}

TEST(DesktopScanActiveQueuePolicyTest, SortingPutsLaterRowsFirstThenGreaterIdentifiersAndJobsWithoutARowLast)
{
    // These differ in their first digit alone, and 1 < A < F as text, so that digit decides each
    // comparison between them.
    constexpr auto low = "10000000-0000-4000-8000-000000000000";
    constexpr auto high = "F0000000-0000-4000-8000-000000000000";
    constexpr auto middle = "A0000000-0000-4000-8000-000000000000";
    const Timestamp earlier{std::chrono::seconds(1'000)};
    const Timestamp later{std::chrono::seconds(2'000)};
    struct Case {
        std::vector<DesktopScanJob> jobs;
        std::vector<std::string> expected;
    };
    // In the last case the job without a row has the greatest identifier and still ends last, so
    // the identifier does not outweigh a missing row. Middle precedes low because 2,000 seconds is
    // later than 1,000.
    const std::vector<Case> cases{
        {{}, {}},
        {{desktopScanJobWith(DesktopScanJobStatus::queued, low)}, {low}},
        // Equal creation times: the greater identifier text first, whatever the order before.
        {{desktopScanJobWith(DesktopScanJobStatus::queued, low, earlier),
          desktopScanJobWith(DesktopScanJobStatus::queued, high, earlier)},
         {high, low}},
        {{desktopScanJobWith(DesktopScanJobStatus::queued, high, earlier),
          desktopScanJobWith(DesktopScanJobStatus::queued, low, earlier)},
         {high, low}},
        // A job with a row before one without, and the later row first.
        {{desktopScanJobWith(DesktopScanJobStatus::queued, high),
          desktopScanJobWith(DesktopScanJobStatus::queued, low, earlier),
          desktopScanJobWith(DesktopScanJobStatus::queued, middle, later)},
         {middle, low, high}},
    };
    // Each entry is copied because the sort works in place and the table is const.
    for (auto entry : cases) {
        DesktopScanActiveQueuePolicy::sortNewestFirst(entry.jobs);
        EXPECT_EQ(desktopScanJobIDs(entry.jobs), entry.expected);
    }
}

TEST(DesktopScanQueueImageRetentionTest, AJobKeepsItsBytesOptimisedUnlessItIsAFileWithAPreview)
{
    const auto photo = scanQueueTestPhoto(Qt::blue, 2'000, 2'800);
    const auto preview = scanQueueTestPhoto(Qt::blue, 40, 56);
    const auto optimised = CardImageStoragePolicy::optimizeCapturedJPEG(photo, 1'575, 0.88);
    // If optimising returned the photo unchanged, the cases below could not tell optimised bytes
    // from the original ones.
    ASSERT_NE(optimised, photo);
    struct Case {
        bool fileBacked;
        DesktopScanJob::Bytes imageData;
        DesktopScanJob::Bytes previewJPEG;
        DesktopScanJob::Bytes expected;
    };
    // A file-backed job with a preview yields no bytes even when image data is at hand. Without a
    // preview, or without a file, the image data is kept in optimised form. Empty image data stays
    // empty in each combination, and the preview is never returned in its place.
    const std::vector<Case> cases{
        {true, {}, preview, {}}, {true, photo, preview, {}},         {true, photo, {}, optimised},
        {true, {}, {}, {}},      {false, photo, preview, optimised}, {false, {}, preview, {}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(DesktopScanQueueImageRetention::rowPayload(entry.fileBacked, entry.imageData, entry.previewJPEG),
                  entry.expected);
    }
}

TEST(DesktopScanQueueRevealTest, RevealsOfOneJobDifferByGeneration)
{
    const auto id = UUID::random();
    // The generation takes part in equality, so revealing the same job again with a new number is
    // a different value from the reveal before.
    EXPECT_NE((DesktopScanQueueReveal{id, 1}), (DesktopScanQueueReveal{id, 2}));
    EXPECT_EQ((DesktopScanQueueReveal{id, 2}), (DesktopScanQueueReveal{id, 2}));
}

} // namespace
} // namespace tessavane::testing

/*
 * Drives a scan job queue through its public calls. One test pushes, updates and removes jobs
 * while a callback counts the reported changes; the other assigns a fixed list and reads the
 * counts, lookups and review positions that follow from the statuses. Both depend on list order,
 * with the front job taken as the newest.
 */
#include "features/scanner/desktop_scan_job_queue.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Status = DesktopScanJob::Status;

// The identifier is random unless given, so jobs in one list stay distinct; a test passes its own
// to make two jobs share one.
DesktopScanJob jobWith(Status status, UUID id = UUID::random())
{
    DesktopScanJob job;
    job.id = id;
    job.status = status;
    return job;
}

TEST(DesktopScanJobQueueTest, EachChangeReportsOnceAndALookupFindsTheFirstJobWithItsIdentifier)
{
    int changes = 0;
    DesktopScanJobQueue queue([&changes] { ++changes; });
    const auto shared = UUID::random();
    queue.pushNewest(jobWith(Status::failed, shared));
    queue.pushNewest(jobWith(Status::queued, shared));
    EXPECT_EQ(changes, 2);
    // Newest first: the job pushed last is the one found.
    EXPECT_EQ(queue.find(shared)->status, Status::queued);

    EXPECT_TRUE(queue.update(shared, [](DesktopScanJob& job) { job.status = Status::processing; }));
    EXPECT_EQ(queue.jobs().front().status, Status::processing);
    EXPECT_EQ(queue.jobs().back().status, Status::failed);
    // No job has this fresh identifier, so the update returns false and reports nothing: the count
    // stays at two pushes plus one successful update.
    EXPECT_FALSE(queue.update(UUID::random(), [](DesktopScanJob& job) { job.status = Status::failed; }));
    EXPECT_EQ(changes, 3);

    // Of the two jobs with this identifier, one goes and the failed one stays, which is why the
    // next removal still finds exactly one.
    EXPECT_TRUE(queue.erase(shared));
    EXPECT_EQ(queue.jobs().size(), 1U);
    EXPECT_EQ(queue.eraseIf([](const DesktopScanJob& job) { return job.status == Status::failed; }), 1U);
    EXPECT_TRUE(queue.empty());
    // Removals leave the report to the caller, which may remove several first.
    EXPECT_EQ(changes, 3);
}

TEST(DesktopScanJobQueueTest, CountsAndReviewPlacesFollowTheStatusesInListOrder)
{
    DesktopScanJobQueue queue;
    const std::vector<DesktopScanJob> jobs{jobWith(Status::confirmed),  jobWith(Status::review),
                                           jobWith(Status::queued),     jobWith(Status::pendingEnrichment),
                                           jobWith(Status::recognized), jobWith(Status::unidentified),
                                           jobWith(Status::matching)};
    queue.assign(jobs);

    EXPECT_EQ(queue.reviewCount(), 3);
    EXPECT_EQ(queue.unidentifiedCount(), 1);
    EXPECT_EQ(queue.remainingCount(), 2);
    ASSERT_TRUE(queue.firstQueued());
    EXPECT_EQ(queue.firstQueued()->id, jobs[2].id);
    // The confirmed job in front is no longer active.
    EXPECT_EQ(queue.newestActiveID(), jobs[1].id);

    // Positions count reviewable jobs alone: jobs[4] is fifth in the list but second here, so its
    // position is 1, and position 2 is past the end.
    EXPECT_EQ(queue.reviewableCount(), 2);
    EXPECT_EQ(queue.reviewablePosition(jobs[1].id), 0);
    EXPECT_EQ(queue.reviewablePosition(jobs[4].id), 1);
    EXPECT_EQ(queue.reviewablePosition(jobs[3].id), std::nullopt);
    ASSERT_TRUE(queue.reviewableAt(1));
    EXPECT_EQ(queue.reviewableAt(1)->id, jobs[4].id);
    EXPECT_EQ(queue.reviewableAt(2), nullptr);
    ASSERT_EQ(queue.reviewable().size(), 2U);
    EXPECT_EQ(queue.reviewable().front().id, jobs[1].id);
}

} // namespace
} // namespace tessavane

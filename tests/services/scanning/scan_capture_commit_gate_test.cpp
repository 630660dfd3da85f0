/*
 * Checks the gate that lets a scan capture be committed once, and the log lines that trace a
 * capture on its way. A capture is unknown to a gate until it is claimed or finished; a claim puts
 * it in flight, abandoning puts it back in the queue, and finishing records the collection item
 * for good. The tests drive these steps by hand and read the state back through the returned claim
 * or through phase. The trace test is separate: it calls the events one by one and compares the
 * whole captured log.
 */
#include "services/scanning/scan_capture_commit_gate.h"
#include "services/scanning/scan_capture_trace.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

using Gate = ScanCaptureCommitGate;

TEST(ScanCaptureCommitGateTest, ACaptureIsClaimedOnceUntilAbandonedAndNeverAfterItsCommit)
{
    Gate gate;
    const auto capture = UUID::random();
    EXPECT_EQ(gate.beginConfirmation(capture), Gate::Claim(Gate::Claimed{}));
    EXPECT_EQ(gate.beginConfirmation(capture), Gate::Claim(Gate::AlreadyInFlight{}));

    // Abandoning does not forget the capture: it is queued again, and the next confirmation can
    // claim it.
    gate.abandonCommit(capture);
    EXPECT_EQ(gate.phase(capture), Gate::Phase(Gate::Queued{}));
    EXPECT_EQ(gate.beginConfirmation(capture), Gate::Claim(Gate::Claimed{}));

    gate.finishCommit(capture, CollectionItemID("item-1"));
    // Comes after the commit on purpose. A late abandon must not reopen the capture, or the same
    // card could be added twice.
    gate.abandonCommit(capture);
    EXPECT_EQ(gate.beginConfirmation(capture), Gate::Claim(Gate::AlreadyCommitted{CollectionItemID("item-1")}));
    // A claim is held per capture, so another identifier is still free.
    EXPECT_EQ(gate.beginConfirmation(UUID::random()), Gate::Claim(Gate::Claimed{}));
}

TEST(ScanCaptureCommitGateTest, TwoConfirmationsAtOnceClaimTheCaptureExactlyOnce)
{
    // Which thread wins depends on timing, so the race is repeated, with a fresh gate and capture
    // in each round.
    for (int round = 0; round < 20; ++round) {
        Gate gate;
        const auto capture = UUID::random();
        Gate::Claim first;
        Gate::Claim second;
        // Each thread writes its own variable, and both are read only after the join, so the test
        // itself has no data race.
        std::thread other([&] { second = gate.beginConfirmation(capture); });
        first = gate.beginConfirmation(capture);
        other.join();
        // Each check counts as 0 or 1. A sum of 2 would mean both confirmations won, and 0 that
        // neither did.
        const int claimed =
            std::holds_alternative<Gate::Claimed>(first) + std::holds_alternative<Gate::Claimed>(second);
        EXPECT_EQ(claimed, 1);
        // Nothing finishes the commit in this test, so the loser has to find it in flight.
        EXPECT_TRUE(std::holds_alternative<Gate::AlreadyInFlight>(first) ||
                    std::holds_alternative<Gate::AlreadyInFlight>(second));
    }
}

TEST(ScanCaptureCommitGateTest, FinishingOverridesAnyPhaseAndGatesShareNothing)
{
    Gate gate;
    Gate other;
    const auto capture = UUID::random();
    EXPECT_EQ(gate.beginConfirmation(capture), Gate::Claim(Gate::Claimed{}));
    gate.finishCommit(capture, CollectionItemID("item-1"));
    // A second finish replaces the item of the first, so later claims report item-2.
    gate.finishCommit(capture, CollectionItemID("item-2"));
    EXPECT_EQ(gate.beginConfirmation(capture), Gate::Claim(Gate::AlreadyCommitted{CollectionItemID("item-2")}));
    EXPECT_EQ(other.phase(capture), std::nullopt);
    EXPECT_EQ(other.beginConfirmation(capture), Gate::Claim(Gate::Claimed{}));

    // Finishing needs no earlier claim: a capture the gate has not met goes straight to committed.
    const auto unseen = UUID::random();
    gate.finishCommit(unseen, CollectionItemID("item-3"));
    EXPECT_EQ(gate.phase(unseen), Gate::Phase(Gate::Committed{CollectionItemID("item-3")}));
}

TEST(ScanCaptureCommitGateTest, AbandoningAnUnknownCaptureLeavesItUnknown)
{
    Gate gate;
    const auto capture = UUID::random();
    // No queued entry may appear for a capture that was not claimed, unlike the abandon of a
    // claimed one, which leaves it queued.
    gate.abandonCommit(capture);
    EXPECT_EQ(gate.phase(capture), std::nullopt);
}

TEST(ScanCaptureTraceTest, EventsWriteOneRecognitionLineEach)
{
    testing::CapturedLog log;
    // Parsed from lower case but expected in upper case below, so the log has one spelling
    // whatever the input had.
    const auto capture = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    const std::string id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    // The order of these calls is not that of a real scan. Each event writes its line on its own,
    // without checking what came before.
    ScanCaptureTrace::commitStarted(capture);
    ScanCaptureTrace::confirmIgnored(capture, "alreadyInFlight");
    ScanCaptureTrace::commitRequested(capture, CardID("card-1"));
    ScanCaptureTrace::collectionItemLinked(capture, CollectionItemID("item-1"));
    ScanCaptureTrace::confirmResolved(capture);
    ScanCaptureTrace::commitIgnored(capture);
    ScanCaptureTrace::reviewCompleted(capture);
    ScanCaptureTrace::confirmationClaimed(capture);
    ScanCaptureTrace::photoCaptured(capture, "continuity");
    ScanCaptureTrace::enqueued(capture);
    ScanCaptureTrace::duplicateEnqueueIgnored(capture);
    ScanCaptureTrace::recognitionStarted(capture);
    ScanCaptureTrace::recognitionCompleted(capture, CardID("card-2"));
    ScanCaptureTrace::confirmRequested(capture, "button");
    ScanCaptureTrace::commitCompleted(capture, CollectionItemID("item-2"));
    // An empty reason still writes the field, so the line ends in "reason=".
    ScanCaptureTrace::confirmIgnored(capture, "");
    // One line per call, in call order. The tag in brackets belongs to the event and not to the
    // caller, and two events write fixed words: confirmResolved gives the reason alreadyCommitted,
    // and commitIgnored is logged as duplicateCommitIgnored.
    const std::vector<std::string> expected = {
        "[ScanCommit] captureID=" + id + " event=commitStarted",
        "[ScanReview] captureID=" + id + " event=confirmIgnored reason=alreadyInFlight",
        "[ScanCommit] captureID=" + id + " event=commitRequested cardID=card-1",
        "[ScanReview] captureID=" + id + " event=collectionItemLinked collectionItemID=item-1",
        "[ScanReview] captureID=" + id + " event=confirmResolved reason=alreadyCommitted",
        "[ScanCommit] captureID=" + id + " event=duplicateCommitIgnored",
        "[ScanReview] captureID=" + id + " event=reviewCompleted",
        "[ScanReview] captureID=" + id + " event=confirmationClaimed",
        "[ScanCapture] captureID=" + id + " event=photoCaptured source=continuity",
        "[ScanQueue] captureID=" + id + " event=enqueued",
        "[ScanQueue] captureID=" + id + " event=duplicateEnqueueIgnored",
        "[ScanProcessing] captureID=" + id + " event=recognitionStarted",
        "[ScanProcessing] captureID=" + id + " event=recognitionCompleted cardID=card-2",
        "[ScanReview] captureID=" + id + " event=confirmRequested source=button",
        "[ScanCommit] captureID=" + id + " event=commitCompleted collectionItemID=item-2",
        "[ScanReview] captureID=" + id + " event=confirmIgnored reason=",
    };
    EXPECT_EQ(log.messages(), expected);
    for (const auto& record : log.records) {
        EXPECT_EQ(record.category, AppLogCategory::recognition);
    }
}

} // namespace
} // namespace tessavane

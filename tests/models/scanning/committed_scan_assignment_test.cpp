/*
 * Covers an assignment that links a scan to a collection copy and a card, in both directions. The
 * first test reads one out of a history record that is already confirmed, and the second writes
 * one back into a record.
 */
#include "models/scanning/committed_scan_assignment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CommittedScanAssignmentTest, ReadOnlyFromAConfirmedRowLinkedToACopyThatNamesACard)
{
    struct Case {
        const char* name;
        RecognitionStatus status;
        bool linked;
        std::optional<CardID> card;
        std::optional<CardID> selected;
        std::optional<std::pair<CardID, CardID>> expected;
    };
    const CardID a("card.a");
    const CardID b("card.b");
    // Each of the two card ids stands in for the other when it is absent: a pick of b alone gives
    // the pair b and b. The last three rows each lack one condition, namely the confirmed status,
    // the linked copy or any card, and so yield nothing.
    const Case cases[] = {
        {"card and pick", RecognitionStatus::confirmed, true, a, b, std::pair{a, b}},
        {"pick only", RecognitionStatus::confirmed, true, {}, b, std::pair{b, b}},
        {"card only", RecognitionStatus::confirmed, true, a, {}, std::pair{a, a}},
        {"not confirmed", RecognitionStatus::identified, true, a, b, {}},
        {"no copy", RecognitionStatus::confirmed, false, a, b, {}},
        {"no card", RecognitionStatus::confirmed, true, {}, {}, {}},
    };
    for (const auto& testCase : cases) {
        ScanHistoryRecord record;
        record.recognitionStatus = testCase.status;
        if (testCase.linked) {
            record.collectionItemID = CollectionItemID("item");
        }
        record.cardID = testCase.card;
        record.selectedCardID = testCase.selected;
        // The correction is the same in all rows and must be carried over without altering the two
        // card ids.
        record.wasCorrected = true;
        record.correctedCardID = b;
        const auto assignment = CommittedScanAssignment::ifAlreadyConfirmed(record);
        // Both sides must agree before going on, because the expected pair is dereferenced below.
        ASSERT_EQ(assignment.has_value(), testCase.expected.has_value()) << testCase.name;
        if (assignment) {
            EXPECT_EQ(assignment->cardID, testCase.expected->first) << testCase.name;
            EXPECT_EQ(assignment->selectedCardID, testCase.expected->second) << testCase.name;
            EXPECT_TRUE(assignment->wasCorrected);
            EXPECT_EQ(assignment->correctedCardID, b);
        }
    }
}

TEST(CommittedScanAssignmentTest, ApplyingConfirmsAndClearsAnAbsentConfirmationTime)
{
    // The record starts with a confirmation time and the assignment has none. Applying it
    // overwrites the time with that absence and replaces the pending status, while fields outside
    // the assignment, such as the notes, survive.
    ScanHistoryRecord record;
    record.recognitionStatus = RecognitionStatus::pendingEnrichment;
    record.confirmedAt = std::chrono::system_clock::now();
    record.notes = "kept";
    const CommittedScanAssignment assignment{
        .collectionItemID = CollectionItemID("item"), .cardID = CardID("card.a"), .selectedCardID = CardID("card.a")};
    const auto applied = assignment.appliedTo(record);
    EXPECT_EQ(applied.recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_EQ(applied.collectionItemID, CollectionItemID("item"));
    EXPECT_FALSE(applied.confirmedAt.has_value());
    EXPECT_EQ(applied.notes, "kept");
}

} // namespace
} // namespace tessavane

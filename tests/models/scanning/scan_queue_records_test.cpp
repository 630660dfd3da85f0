/*
 * Checks how a scan record, its number of candidates and an optional classification are reduced to
 * one display state for the queue. The main test is a table whose rows set two or more signals
 * against each other, so that the order of the rules shows and not just their results. Each row is
 * turned into a fresh record before it is resolved. The remaining tests cover the text form of the
 * state and the equality of queue items and progress stages.
 */
#include "models/scanning/scan_queue_records.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// One row of the table. The two flags stand for optional IDs on the record, since the rows depend
// on whether an ID is set and not on its text.
struct ScanQueueDisplayCase {
    const char* name;
    RecognitionStatus status;
    std::optional<std::string> notes;
    bool selected;
    bool linkedToItem;
    std::int64_t candidateCount;
    // Empty means that no classification was made, which differs from an outcome such as noMatch:
    // the status and the count then decide.
    std::optional<ScanClassificationOutcome> classification;
    ScanQueueDisplayState expected;
};

TEST(ScanQueueDisplayStateTest, ResolvesByStatusNotesPickThenClassification)
{
    using Outcome = ScanClassificationOutcome;
    using State = ScanQueueDisplayState;
    // The order shown is processing, then a note starting with the exact text "failed:", then an
    // unfiled pick, then pendingEnrichment, then the classification. A pick with three candidates
    // and the outcome noMatch is still readyToAdd, so the pick comes before the outcome. For
    // autoMatch, 0 or 1 candidates give matchFound and 2 give multipleMatches. The outcomes
    // pendingEnrichment and catalogUnavailable ignore a count of 3. Without an outcome, identified
    // goes by the count, while rejected and confirmed end as noMatch.
    const ScanQueueDisplayCase cases[] = {
        {"processing beats a failure note",
         RecognitionStatus::processing,
         "failed:x",
         false,
         false,
         0,
         {},
         State::processing},
        {"failure note", RecognitionStatus::unidentified, "failed:extract", false, false, 0, {}, State::failed},
        {"no colon is no failure", RecognitionStatus::unidentified, "failed", false, false, 0, {}, State::noMatch},
        {"capitalised is no failure",
         RecognitionStatus::unidentified,
         "Failed: x",
         false,
         false,
         0,
         {},
         State::noMatch},
        {"picked and unfiled", RecognitionStatus::identified, {}, true, false, 3, Outcome::noMatch, State::readyToAdd},
        {"picked but confirmed", RecognitionStatus::confirmed, {}, true, false, 1, {}, State::noMatch},
        {"picked and filed", RecognitionStatus::identified, {}, true, true, 1, {}, State::matchFound},
        {"waiting for enrichment",
         RecognitionStatus::pendingEnrichment,
         {},
         false,
         false,
         1,
         Outcome::autoMatch,
         State::needsReview},
        {"automatic, one", RecognitionStatus::identified, {}, false, false, 1, Outcome::autoMatch, State::matchFound},
        {"automatic, none", RecognitionStatus::identified, {}, false, false, 0, Outcome::autoMatch, State::matchFound},
        {"automatic, two",
         RecognitionStatus::identified,
         {},
         false,
         false,
         2,
         Outcome::autoMatch,
         State::multipleMatches},
        {"review, one", RecognitionStatus::identified, {}, false, false, 1, Outcome::needsReview, State::needsReview},
        {"review, three",
         RecognitionStatus::identified,
         {},
         false,
         false,
         3,
         Outcome::needsReview,
         State::multipleMatches},
        {"enrichment outcome",
         RecognitionStatus::identified,
         {},
         false,
         false,
         3,
         Outcome::pendingEnrichment,
         State::needsReview},
        {"catalog missing",
         RecognitionStatus::identified,
         {},
         false,
         false,
         3,
         Outcome::catalogUnavailable,
         State::noMatch},
        {"no text", RecognitionStatus::unidentified, {}, false, false, 0, Outcome::noTextRead, State::noMatch},
        {"identified without outcome", RecognitionStatus::identified, {}, false, false, 2, {}, State::multipleMatches},
        {"rejected without outcome", RecognitionStatus::rejected, {}, false, false, 2, {}, State::noMatch},
    };
    for (const auto& testCase : cases) {
        // A new record for each row keeps a pick or link from leaking into the next one.
        ScanHistoryRecord record;
        record.id = ScanID("scan");
        record.recognitionStatus = testCase.status;
        record.notes = testCase.notes;
        // The ID is left unset unless the row asks for it, because an empty optional is what marks
        // a scan without a pick.
        if (testCase.selected) {
            record.selectedCardID = CardID("card.a");
        }
        // A link to an item takes a picked scan out of readyToAdd: the filed row falls through to
        // its single candidate and gives matchFound.
        if (testCase.linkedToItem) {
            record.collectionItemID = CollectionItemID("item");
        }
        // The row name is added to the message because all rows fail on this same line.
        EXPECT_EQ(ScanQueueDisplayStates::resolve(record, testCase.candidateCount, testCase.classification),
                  testCase.expected)
            << testCase.name;
    }
}

TEST(ScanQueueDisplayStateTest, CodedAsTheCaseName)
{
    EXPECT_EQ(scanQueueDisplayStateFromString("readyToAdd"), ScanQueueDisplayState::readyToAdd);
    EXPECT_EQ(toString(ScanQueueDisplayState::multipleMatches), "multipleMatches");
    // A beginning of a stored word is not enough; the whole word has to match.
    EXPECT_FALSE(scanQueueDisplayStateFromString("ready").has_value());
}

TEST(ScanQueueItemTest, ItemsDifferingOnlyInDisplayStateAreUnequal)
{
    // Record and count stay the same in both items, so a difference can come only from the display
    // state.
    ScanQueueItem first{.record = {}, .candidateCount = 2, .displayState = ScanQueueDisplayState::matchFound};
    auto second = first;
    second.displayState = ScanQueueDisplayState::needsReview;
    EXPECT_NE(first, second);
    // Hashes of unequal values may collide in general. This pair must differ, which shows that the
    // display state goes into the hash.
    EXPECT_NE(first.hashValue(), second.hashValue());
    // A lookup stage carries its text, so two of them are equal only if the texts match as well as
    // the kind.
    EXPECT_EQ(ScanProgressStage::lookingUp("Pikachu"), ScanProgressStage::lookingUp("Pikachu"));
    EXPECT_NE(ScanProgressStage::lookingUp("Pikachu"), ScanProgressStage::lookingUp("Raichu"));
    EXPECT_NE(ScanProgressStage::searching(), ScanProgressStage::comparing());
}

} // namespace
} // namespace tessavane

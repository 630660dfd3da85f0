/*
 * Covers the explicit-submit search: typing changes only a draft, and a submission is produced
 * when the trimmed text differs from what is already applied. Each submission carries a generation
 * number, which lets a caller drop the result of an older search. A separate rule decides when a
 * draft on screen may follow a new applied text.
 */
#include "features/collection/collection_search_gate.h"
#include "ui/components/explicit_search_draft_sync.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

TEST(MobileCollectionSearchTest, KeystrokesAreCountedAndTimed)
{
    MobileCollectionSearch search;
    search.replaceDraft("p");
    search.replaceDraft("pi");
    EXPECT_EQ(search.draft, "pi");
    EXPECT_EQ(search.metrics.keystrokes, 2);
    // Timings vary from run to run, so only their relation is checked.
    EXPECT_GE(search.metrics.maxKeystrokeNanoseconds, search.metrics.lastKeystrokeNanoseconds);
    EXPECT_TRUE(search.applied.isEmpty());
}

TEST(MobileCollectionSearchTest, SubmitOfAppliedTextIsSuppressedButKeepsTrimmedDraft)
{
    MobileCollectionSearch search;
    search.applied = "pikachu";
    // Trimming comes before the comparison, so the padded text counts as a duplicate. The draft is
    // still rewritten to its trimmed form.
    EXPECT_FALSE(search.prepareSubmit("  pikachu \n").has_value());
    EXPECT_EQ(search.draft, "pikachu");
    EXPECT_EQ(search.metrics.suppressedDuplicateSubmissions, 1);
    // A suppressed submission uses up no generation, so the next real one gets 1.
    EXPECT_EQ(search.generation, 0u);

    const auto submission = search.prepareSubmit(" raichu ");
    ASSERT_TRUE(submission.has_value());
    EXPECT_EQ(*submission, (MobileCollectionSearchSubmission{"raichu", 1}));
    EXPECT_EQ(search.draft, "raichu");
}

TEST(MobileCollectionSearchTest, ClearSubmitsOnlyWhenSomethingWasSearched)
{
    MobileCollectionSearch search;
    search.draft = "typed";
    // Nothing has been applied yet, so clearing empties the draft but gives the caller nothing to
    // run.
    EXPECT_FALSE(search.prepareClear().has_value());
    EXPECT_TRUE(search.draft.isEmpty());
    EXPECT_EQ(search.metrics.suppressedEmptyClears, 1);

    search.applied = "pikachu";
    const auto submission = search.prepareClear();
    ASSERT_TRUE(submission.has_value());
    EXPECT_EQ(*submission, (MobileCollectionSearchSubmission{"", 1}));
}

TEST(MobileCollectionSearchTest, OnlyTheNewestSubmissionIsCurrent)
{
    MobileCollectionSearch search;
    const auto older = search.prepareSubmit("a");
    const auto newer = search.prepareSubmit("ab");
    ASSERT_TRUE(older && newer);
    // "a" got generation 1 and "ab" got 2, and only the latest number is current.
    EXPECT_FALSE(search.isCurrent(*older));
    EXPECT_TRUE(search.isCurrent(*newer));

    // The counter is unsigned, so the step after its maximum wraps to 0 without undefined
    // behaviour.
    search.generation = std::numeric_limits<std::uint64_t>::max();
    const auto wrapped = search.prepareSubmit("abc");
    ASSERT_TRUE(wrapped.has_value());
    EXPECT_EQ(wrapped->generation, 0u);
}

TEST(ExplicitSearchDraftSyncTest, AdoptsOnlyUntouchedDrafts)
{
    struct Case {
        const char* applied;
        const char* previousApplied;
        const char* draft;
        bool expected;
    };
    // A draft is adopted when it still matches the previous applied text, ignoring outer spaces,
    // and differs from the new one. "pikachu" over "pika" was edited and stays; "  pika" over
    // "pika " counts as untouched.
    const Case cases[] = {
        {"", "pika", "pika", true},
        {"", "pika", "pikachu", false},
        {"raichu", "pika", " raichu ", false},
        {" raichu", "pika ", "  pika", true},
        {"", "", "", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ExplicitSearchDraftSync::shouldAdopt(testCase.applied, testCase.previousApplied, testCase.draft),
                  testCase.expected)
            << testCase.applied << "|" << testCase.previousApplied << "|" << testCase.draft;
    }
}

} // namespace
} // namespace tessavane

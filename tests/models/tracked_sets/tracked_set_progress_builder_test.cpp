/*
 * Checks how TrackedSetProgressBuilder::make turns a goal, an optional expansion set and an
 * optional completion summary into one progress row. Three helpers supply the inputs, and they
 * give different values for the same fact, so an expectation shows which input a row field came
 * from. One table covers the counts per completion mode; two further tests cover the fallback for
 * a set's total and the source of the names, logo and reload token. The tests share no mutable
 * state: one that needs a variation changes its own copy of the set.
 */
#include "models/collection_progress/tracked_set_progress_builder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// The stored name differs from the name in knownSet, so a row showing it can only have taken it
// from the goal.
SetGoal goalIn(CompletionMode mode)
{
    return {SetGoalID("goal-1"), SetID("set-1"), "Stored Name", mode, 0};
}

// The official and local counts differ, 102 against 110, so a total made from the set alone tells
// which one was used.
ExpansionSet knownSet()
{
    ExpansionSet set;
    set.id = SetID("set-1");
    set.name = "Example Set";
    set.seriesName = "Example Series";
    set.officialCardCount = 102;
    set.localCardCount = 110;
    set.logoRemoteURL = "https://assets.example/set-1/logo";
    return set;
}

// Only the master figures vary, since those are the ones that can be absent. Percentages are
// fractions of one: 34 of 102 is 0.3333.
SetCompletionSummary summary(std::optional<std::int64_t> masterOwned, std::optional<std::int64_t> masterTotal,
                             std::optional<Decimal> percentageMaster)
{
    SetCompletionSummary result;
    result.setID = SetID("set-1");
    result.seriesName = "Summary Series";
    result.coreOwned = 34;
    result.coreTotal = 102;
    result.percentageCore = *Decimal::fromString("0.3333");
    result.fullOwned = 40;
    result.fullTotal = 110;
    result.percentageFull = *Decimal::fromString("0.3636");
    result.masterOwned = masterOwned;
    result.masterTotal = masterTotal;
    result.percentageMaster = percentageMaster;
    return result;
}

TEST(TrackedSetProgressBuilderTest, CountsFollowTheModeAndWhatIsKnown)
{
    struct Case {
        std::string name;
        CompletionMode mode;
        bool hasSet;
        std::optional<SetCompletionSummary> completion;
        std::int64_t owned;
        std::int64_t total;
        Decimal percentage;
    };
    // With a summary, the row takes the figures of the goal's mode. A missing master percentage is
    // worked out from the counts, 1 of 4 giving 0.25, while absent master counts give zeros.
    // Without a summary, core and full both show 0 of the official 102, and master stays at 0 of
    // 0.
    const std::vector<Case> cases = {
        {"core with summary", CompletionMode::core, true, summary(1, 2, Decimal()), 34, 102,
         *Decimal::fromString("0.3333")},
        {"full with summary", CompletionMode::full, true, summary(1, 2, Decimal()), 40, 110,
         *Decimal::fromString("0.3636")},
        {"master with percentage", CompletionMode::master, true, summary(3, 4, *Decimal::fromString("0.7")), 3, 4,
         *Decimal::fromString("0.7")},
        {"master computes a missing percentage", CompletionMode::master, true, summary(1, 4, std::nullopt), 1, 4,
         *Decimal::fromString("0.25")},
        {"master without a profile", CompletionMode::master, true, summary(std::nullopt, std::nullopt, std::nullopt), 0,
         0, Decimal()},
        {"core without summary counts the set", CompletionMode::core, true, std::nullopt, 0, 102, Decimal()},
        {"full without summary counts the set", CompletionMode::full, true, std::nullopt, 0, 102, Decimal()},
        {"master without summary", CompletionMode::master, true, std::nullopt, 0, 0, Decimal()},
        {"nothing known", CompletionMode::core, false, std::nullopt, 0, 0, Decimal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapping the set gives both branches of the conditional a common optional type.
        const auto row = TrackedSetProgressBuilder::make(
            goalIn(c.mode), c.hasSet ? std::optional(knownSet()) : std::nullopt, c.completion);
        EXPECT_EQ(row.owned, c.owned);
        EXPECT_EQ(row.total, c.total);
        EXPECT_EQ(row.percentage, c.percentage);
    }
}

TEST(TrackedSetProgressBuilderTest, SetWithoutOfficialCountFallsBackToItsLocalCards)
{
    ExpansionSet set = knownSet();
    // Full mode would otherwise total 102, as in the table above; without the official count the
    // 110 local cards stand in.
    set.officialCardCount.reset();
    EXPECT_EQ(TrackedSetProgressBuilder::make(goalIn(CompletionMode::full), set, std::nullopt).total, 110);
}

TEST(TrackedSetProgressBuilderTest, NamesAndLogoComeFromTheSetElseFromTheGoal)
{
    ExpansionSet set = knownSet();
    const auto overrideTime = ISO8601::date("2024-05-01T10:00:00.000Z");
    // The reload token is expected to be this time's text, so a new override time changes the
    // token.
    set.overrideUpdatedAt = overrideTime;
    const auto known = TrackedSetProgressBuilder::make(goalIn(CompletionMode::core), set, std::nullopt);
    EXPECT_EQ(known.setID, SetID("set-1"));
    EXPECT_EQ(known.name, "Example Set");
    EXPECT_EQ(known.seriesName, "Example Series");
    EXPECT_EQ(known.logoRemoteURL, set.providerLogoFetchURL());
    EXPECT_EQ(known.artworkRelativePath, set.artworkRelativePath());
    EXPECT_TRUE(known.allowsProviderLogoRemoteFetch);
    EXPECT_EQ(known.reloadToken, "2024-05-01T10:00:00.000Z");

    // With the set gone, the artwork path still follows from the goal's set ID, but there is no
    // remote logo, no leave to fetch one and an empty token.
    const auto gone = TrackedSetProgressBuilder::make(goalIn(CompletionMode::core), std::nullopt, std::nullopt);
    EXPECT_EQ(gone.name, "Stored Name");
    EXPECT_EQ(gone.seriesName, "");
    EXPECT_EQ(gone.artworkRelativePath, "Images/Sets/set-1/logo.png");
    EXPECT_FALSE(gone.logoRemoteURL);
    EXPECT_FALSE(gone.allowsProviderLogoRemoteFetch);
    EXPECT_EQ(gone.reloadToken, "");

    // The summary is the second source for the series name, used when the set is absent.
    const auto summaryOnly = TrackedSetProgressBuilder::make(goalIn(CompletionMode::core), std::nullopt,
                                                             summary(std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(summaryOnly.seriesName, "Summary Series");
}

} // namespace
} // namespace tessavane

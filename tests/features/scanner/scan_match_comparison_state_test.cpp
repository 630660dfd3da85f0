/*
 * Checks which candidate the comparison state reports as active: the selected one if there is one,
 * otherwise the suggestion, otherwise none. The tests set both inputs in turn, and signal spies
 * count how often the selection and the active candidate are announced.
 */
#include "features/scanner/scan_match_comparison_state.h"
#include "models/catalog/catalog_name_search.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

CardRecognitionCandidate comparisonCandidate(const std::string& id)
{
    CardRecognitionCandidate candidate;
    candidate.cardID = CardID(id);
    candidate.cardName = "Card " + id;
    candidate.setName = "Jungle";
    candidate.confidence = 0.7;
    return candidate;
}

// Two suggestions built from the same id compare equal, so the tests can build the expected value
// afresh instead of keeping the first one.
ScanMatchComparisonCandidate comparisonSuggestion(const std::string& id)
{
    return ScanMatchComparisonCandidate::fromAutomatic(comparisonCandidate(id),
                                                       ScanMatchComparisonOrigin::automaticSuggestion);
}

TEST(ScanMatchComparisonStateTest, PicksStandInFrontOfTheSuggestionUntilTheSuggestedCardIsPickedAgain)
{
    ScanMatchComparisonState state;
    EXPECT_EQ(state.active(), std::nullopt);

    state.setSuggested(comparisonSuggestion("a"));
    EXPECT_EQ(state.active(), comparisonSuggestion("a"));

    state.selectAutomatic(comparisonCandidate("b"));
    ASSERT_TRUE(state.active());
    EXPECT_EQ(state.active()->choice.cardID, CardID("b"));
    EXPECT_EQ(state.active()->origin, ScanMatchComparisonOrigin::alternateAutomatic);

    // Picking the suggested card clears the selection instead of storing it, so the suggestion
    // shows through again with its own origin.
    state.selectAutomatic(comparisonCandidate("a"));
    EXPECT_EQ(state.selected(), std::nullopt);
    EXPECT_EQ(state.active(), comparisonSuggestion("a"));

    ScanMatchComparisonState unsuggested;
    // With no suggestion to fall back on, the same pick is stored as an alternate.
    unsuggested.selectAutomatic(comparisonCandidate("a"));
    ASSERT_TRUE(unsuggested.active());
    EXPECT_EQ(unsuggested.active()->origin, ScanMatchComparisonOrigin::alternateAutomatic);
}

TEST(ScanMatchComparisonStateTest, ASuggestionChangeBehindAPickLeavesTheActiveCandidateAlone)
{
    ScanMatchComparisonState state;
    state.setSuggested(comparisonSuggestion("a"));
    CatalogCardSummary summary;
    summary.id = CardID("c");
    summary.name = "Raichu";
    const auto pick =
        ScanMatchComparisonCandidate::catalogSearch(summary, CatalogNameSearchEngine::normalizeQuery("  rai   chu "));
    QSignalSpy selected(&state, &ScanMatchComparisonState::selectedChanged);
    QSignalSpy active(&state, &ScanMatchComparisonState::activeChanged);
    state.setSelected(pick);
    // An equal pick changes nothing, so each signal stays at one.
    state.setSelected(pick);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(state.active()->choice.searchQuery, "rai chu");

    // The new suggestion is stored but stands behind the pick, so activeChanged stays quiet;
    // clearing the pick below brings out "d", not the old "a".
    state.setSuggested(comparisonSuggestion("d"));
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(state.active(), pick);

    state.setSelected(std::nullopt);
    EXPECT_EQ(active.count(), 2);
    EXPECT_EQ(state.active(), comparisonSuggestion("d"));
    // Setting an equal suggestion again is silent, even with no pick in front of it.
    state.setSuggested(comparisonSuggestion("d"));
    EXPECT_EQ(active.count(), 2);
}

} // namespace
} // namespace tessavane

/*
 * Checks how a browse session holds the user's query and search text while an analytics drill-down
 * temporarily replaces them. Entering a drill-down puts its narrower query in place under the
 * user's own sort, empties the search text and raises a generation counter, and clearing the
 * context afterwards brings the earlier state back. The setters stay silent when the value is
 * equal, so each spy is attached after the set-up calls and counts only what the tested step
 * emits.
 */
#include "features/collection/collection_browse_session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

CollectionQuery userQuery()
{
    CollectionQuery query;
    query.text = "pika";
    query.gradedOnly = true;
    query.sort = CollectionSort::name;
    query.ascending = true;
    return query;
}

// Sort field and direction both differ from userQuery(), so a test can tell whose sort survived.
// The text is there to be dropped on entry.
CollectionQuery drillDown(const SetID& setID)
{
    CollectionQuery query;
    query.setID = setID;
    query.text = "ignored";
    query.sort = CollectionSort::recentlyAdded;
    query.ascending = false;
    query.analyticsOrigin = AnalyticsQueryOrigin::rarity;
    query.chipLabels = {{"set", "Base Set"}};
    return query;
}

TEST(CollectionBrowseSessionTest, EqualValuesNotifyNobody)
{
    CollectionBrowseSession session;
    session.setSearchText("abc");
    session.setQuery(userQuery());
    QSignalSpy text(&session, &CollectionBrowseSession::searchTextChanged);
    QSignalSpy query(&session, &CollectionBrowseSession::queryChanged);
    QSignalSpy generation(&session, &CollectionBrowseSession::analyticsDrillGenerationChanged);

    session.setSearchText("abc");
    session.setQuery(userQuery());
    // The counter starts at 0, so setting 0 is an equal value and emits nothing.
    session.setAnalyticsDrillGeneration(0);

    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(query.count(), 0);
    EXPECT_EQ(generation.count(), 0);
    session.setSearchText("abcd");
    EXPECT_EQ(text.count(), 1);
}

TEST(CollectionBrowseSessionTest, DrillDownShowsSubsetInUserSortWithoutText)
{
    CollectionBrowseSession session;
    session.setQuery(userQuery());
    session.setSearchText("pika");
    QSignalSpy generation(&session, &CollectionBrowseSession::analyticsDrillGenerationChanged);

    session.applyAnalyticsDrillDown(drillDown(SetID("base1")));

    // The expected query is the drill-down's own, with the name sort taken from userQuery() and
    // the text removed.
    auto expected = drillDown(SetID("base1"));
    expected.sort = CollectionSort::name;
    expected.ascending = true;
    expected.text.clear();
    EXPECT_EQ(session.query(), expected);
    EXPECT_TRUE(session.searchText().isEmpty());
    EXPECT_EQ(session.analyticsDrillGeneration(), 1);
    EXPECT_EQ(generation.count(), 1);
    EXPECT_TRUE(session.isInAnalyticsDrillDown());

    // The same drill-down again still counts, though the query does not change.
    QSignalSpy query(&session, &CollectionBrowseSession::queryChanged);
    session.applyAnalyticsDrillDown(drillDown(SetID("base1")));
    EXPECT_EQ(query.count(), 0);
    EXPECT_EQ(session.analyticsDrillGeneration(), 2);
}

TEST(CollectionBrowseSessionTest, LeavingAfterTwoDrillDownsRestoresStateFromBeforeTheFirst)
{
    struct Case {
        std::string savedText;
        QString savedSearch;
        QString expectedSearch;
    };
    // In the second case the saved query's text "pika" wins over "other" from the search field
    // when the session returns.
    const Case cases[] = {
        {"", "typed", "typed"},
        {"pika", "other", "pika"},
    };
    for (const auto& testCase : cases) {
        CollectionBrowseSession session;
        auto own = userQuery();
        own.text = testCase.savedText;
        own.chipLabels = {{"stale", "chip"}};
        session.setQuery(own);
        session.setSearchText(testCase.savedSearch);

        session.applyAnalyticsDrillDown(drillDown(SetID("base1")));
        // The second entry must not overwrite the saved state with the first drill-down, or
        // clearing would lead back to base1 instead of the user's query.
        session.applyAnalyticsDrillDown(drillDown(SetID("jungle")));
        session.clearAnalyticsContext();

        auto expected = own;
        // Chip labels are not restored with the rest of the saved query, so the stale chip is gone
        // afterwards.
        expected.chipLabels.clear();
        EXPECT_EQ(session.query(), expected);
        EXPECT_EQ(session.searchText(), testCase.expectedSearch);
        EXPECT_FALSE(session.isInAnalyticsDrillDown());
        // Two entries give 2, and leaving does not change the counter.
        EXPECT_EQ(session.analyticsDrillGeneration(), 2);
    }
}

TEST(CollectionBrowseSessionTest, ClearOutsideDrillDownKeepsScopeSortAndPaging)
{
    CollectionBrowseSession session;
    auto query = userQuery();
    query.cardID = CardID("card-1");
    query.offset = 50;
    query.limit = 25;
    query.favoritesOnly = true;
    session.setQuery(query);
    session.setSearchText("pika");
    QSignalSpy queryChanged(&session, &CollectionBrowseSession::queryChanged);

    session.clearAnalyticsContext();

    EXPECT_EQ(session.query().cardID, CardID("card-1"));
    EXPECT_EQ(session.query().sort, CollectionSort::name);
    EXPECT_TRUE(session.query().ascending);
    EXPECT_EQ(session.query().offset, 50);
    // The card scope set above is still in place here, so it does not count as an active filter.
    EXPECT_EQ(session.query().activeFilterCount(), 0);
    EXPECT_TRUE(session.query().text.empty());
    EXPECT_TRUE(session.searchText().isEmpty());
    EXPECT_EQ(session.analyticsDrillGeneration(), 0);
    // One clear emits queryChanged twice, so a listener can run in between the two changes.
    EXPECT_EQ(queryChanged.count(), 2);
}

} // namespace
} // namespace tessavane

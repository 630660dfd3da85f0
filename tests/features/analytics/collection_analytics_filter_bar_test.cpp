/*
 * Tests the bar that shows which analytics filters are active on the collection page, first alone
 * and then inside the page. Alone, its content follows directly from the query it is given. In the
 * page, a drill-down changes the shared browse session, the page reloads from a scripted
 * repository, and the bar changes with the query. Clicking a chip or the clear button goes the
 * same way in reverse. Loads are asynchronous, so the page tests note the number of browses before
 * a change and wait for it to grow.
 */
#include "desktop/desktop_workspace.h"
#include "features/analytics/analytics_action_controls.h"
#include "features/analytics/analytics_set_ring_actions.h"
#include "features/analytics/collection_analytics_filter_bar.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_collection_workspace.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "foundation/preferences/preference_store.h"
#include "models/analytics/analytics_drill_down.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Lists object names in the order the bar holds its chips, so the comparisons check the order as
// well as the set of chips.
std::vector<std::string> chipNames(const CollectionAnalyticsFilterBar& bar)
{
    std::vector<std::string> names;
    for (const QAbstractButton* chip : bar.chipButtons()) {
        names.push_back(chip->objectName().toStdString());
    }
    return names;
}

TEST(CollectionAnalyticsFilterBarTest, ShowsTheOriginOnlyWithAnOriginAndNothingForAPlainQuery)
{
    CollectionQuery originOnly;
    originOnly.analyticsOrigin = AnalyticsQueryOrigin::favorites;
    CollectionQuery chipsOnly;
    chipsOnly.forTradeOnly = true;
    chipsOnly.duplicatesOnly = true;
    // The label and the clear button depend on the origin alone: filters without one still show
    // their chips, but neither of these two. The chip order belongs to the bar, since duplicates
    // come first although the trade filter was set first.
    const struct {
        CollectionQuery query;
        bool shows;
        bool origin;
        std::vector<std::string> chips;
    } cases[] = {
        {originOnly, true, true, {}},
        {chipsOnly, true, false, {"analytics.chip.duplicates", "analytics.chip.for-trade"}},
        {CollectionQuery{}, false, false, {}},
    };
    for (const auto& testCase : cases) {
        CollectionAnalyticsFilterBar bar(testCase.query, {}, {});
        EXPECT_EQ(bar.showsContent(), testCase.shows);
        EXPECT_EQ(bar.originLabel() != nullptr, testCase.origin);
        EXPECT_EQ(bar.clearAllButton() != nullptr, testCase.origin);
        EXPECT_EQ(chipNames(bar), testCase.chips);
    }
    CollectionAnalyticsFilterBar bar(originOnly, {}, {});
    EXPECT_EQ(bar.originLabel()->objectName(), "analytics.origin");
    // Plain text keeps Qt from guessing at rich text, so angle brackets in the label would be
    // shown as typed.
    EXPECT_EQ(bar.originLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar.clearAllButton()->objectName(), "analytics.clearAll");
    EXPECT_EQ(bar.originLabel()->text(), CollectionAnalyticsFilterBar::originText(AnalyticsQueryOrigin::favorites));
    EXPECT_TRUE(bar.originLabel()->text().startsWith(QStringLiteral("Analytics \u203a ")));
}

class CollectionAnalyticsFilterBarPageTest : public ::testing::Test {
protected:
    CollectionAnalyticsFilterBarPageTest()
    {
        repository->edit([](auto& script) { script.records = testing::numberedRecords(3); });
    }

    // Returns a page that has finished its first load, so later browse counts belong to the change
    // under test. The page uses the fixture's store and workspace and has to be gone before they
    // are; as a local of the test body it is.
    std::unique_ptr<DesktopCollectionWorkspace> makeShownPage()
    {
        auto page = std::make_unique<DesktopCollectionWorkspace>(
            workspace, DesktopCollectionPageServices{repository, &store, nullptr, std::nullopt, nullptr});
        QSignalSpy loaded(page.get(), &DesktopCollectionWorkspace::loadFinished);
        page->resize(1100, 700);
        page->show();
        // The signal may already have arrived during show, and waiting would then look for a
        // second one and time out, hence the check for a recorded signal first. A fatal assertion
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(!loaded.isEmpty() || loaded.wait());
        return page;
    }
    // Waits for the browse that the last change started.
    void awaitBrowse(std::int64_t before)
    {
        // The count passed in must be read before the change is made. Read afterwards, it could
        // already include the new browse, and the wait would run until it times out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return repository->count("browse") > before; }));
    }

    testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::collection, store, std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<testing::ScriptedDesktopCollectionRepository> repository =
        std::make_shared<testing::ScriptedDesktopCollectionRepository>();
};

TEST_F(CollectionAnalyticsFilterBarPageTest, RingDrillDownShowsRemovableChipsUntilTheLastOneGoes)
{
    const auto page = makeShownPage();
    auto* bar = page->findChild<CollectionAnalyticsFilterBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    AnalyticsSetProgress row;
    row.setID = SetID("sv1");
    // The ampersand and angle brackets serve two checks: the identifier reduces them to
    // "scarlet-violet", while the chip must show the name unchanged.
    row.setName = "Scarlet & <Violet>";
    row.ownedUnique = 3;
    row.total = 10;
    // What the desktop shell does with a collection drill-down.
    AnalyticsSetRingActions ring(
        row, {},
        [this](const AnalyticsDrillDown& drill) {
            // std::get throws if the request holds another alternative, so a drill-down that is
            // not a collection query fails the test here.
            workspace.collectionBrowse().applyAnalyticsDrillDown(std::get<CollectionQuery>(drill.request));
        },
        true);
    std::int64_t browses = repository->count("browse");
    for (QAction* entry : ring.menu()->entries()) {
        if (entry->objectName() == "analytics.set.scarlet-violet.duplicates") {
            entry->trigger();
        }
    }
    awaitBrowse(browses);
    EXPECT_TRUE(bar->isVisible());
    // The entry limits the page to duplicates within this set, so it yields two chips, not one.
    EXPECT_EQ(chipNames(*bar), (std::vector<std::string>{"analytics.chip.duplicates", "analytics.chip.set"}));
    EXPECT_EQ(bar->chipButtons()[1]->text(), "Scarlet & <Violet>");
    EXPECT_EQ(repository->browseQueries().back().setID, SetID("sv1"));
    // The page's ordinary filter chips stay hidden, so the same filters are not shown twice.
    EXPECT_FALSE(page->findChild<QWidget*>("collection.filterChips")->isVisible());

    browses = repository->count("browse");
    // Chips are fetched from the bar again for each click, as the list changes with the query.
    // After this one the set chip moves from position 1 to 0.
    bar->chipButtons()[0]->click();
    awaitBrowse(browses);
    EXPECT_EQ(chipNames(*bar), (std::vector<std::string>{"analytics.chip.set"}));
    EXPECT_FALSE(repository->browseQueries().back().duplicatesOnly);
    EXPECT_EQ(repository->browseQueries().back().setID, SetID("sv1"));
    EXPECT_TRUE(bar->isVisible());

    browses = repository->count("browse");
    bar->chipButtons()[0]->click();
    awaitBrowse(browses);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(repository->browseQueries().back().setID.has_value());
    // Removing the last chip also drops the origin. If it stayed, the bar would remain visible
    // with just its label, as in the origin-only case above.
    EXPECT_FALSE(page->model()->query().analyticsOrigin.has_value());
}

TEST_F(CollectionAnalyticsFilterBarPageTest, ClearAllLeavesTheDrillDownAndReloads)
{
    const auto page = makeShownPage();
    auto* bar = page->findChild<CollectionAnalyticsFilterBar*>();
    std::int64_t browses = repository->count("browse");
    // Applies the query to the session directly, since the path through a menu entry is covered by
    // the previous test.
    workspace.collectionBrowse().applyAnalyticsDrillDown(AnalyticsDrillDownQuery::tradeInventory());
    awaitBrowse(browses);
    ASSERT_NE(bar->clearAllButton(), nullptr);

    browses = repository->count("browse");
    bar->clearAllButton()->click();
    awaitBrowse(browses);
    EXPECT_FALSE(bar->isVisible());
    // The last query sent to the repository is examined, not just the bar, to show that the list
    // was reloaded without the filter.
    EXPECT_FALSE(repository->browseQueries().back().forTradeOnly);
}

} // namespace
} // namespace tessavane

/*
 * Drives the whole CollectionAnalyticsView with its bars, menus, panels and detail sheet over a
 * real SQLite store that counts payload reads. Showing a page starts its first load, and most
 * tests wait for that snapshot before they click chips, trigger menu actions or change the model.
 * The read count then tells whether a change caused a reload, which depends on a token joined from
 * the filter and the ranges. The last tests follow drill-downs out of the page, as notifications
 * or as routes pushed on a navigation path.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/support/analytics_fixture.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_completion_opportunities.h"
#include "features/analytics/analytics_detail_sheet.h"
#include "features/analytics/analytics_duplicate_intelligence_section.h"
#include "features/analytics/analytics_filter_bar.h"
#include "features/analytics/analytics_menu_control.h"
#include "features/analytics/analytics_section_bar.h"
#include "features/analytics/analytics_set_ring_actions.h"
#include "features/analytics/analytics_trade_intelligence_section.h"
#include "features/analytics/collection_analytics_view.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "models/analytics/analytics_collection_query_box.h"
#include "support/manual_timer_source.h"
#include "support/started_work.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// Shared by the store and the model, so ranges such as the last thirty days cover the same dates
// on every run.
const Timestamp analyticsPageNow = *ISO8601::date("2024-05-31T12:00:00.000Z");

// The real store with its payload reads counted, and a switch that makes them fail.
class PageCountedAnalytics final : public AnalyticsDashboardRepository {
public:
    // The store computes days in UTC from the fixed instant, independent of the machine's own
    // clock and time zone.
    explicit PageCountedAnalytics(SQLiteDatabase& database)
        : m_store(database, AnalyticsClock([] { return analyticsPageNow; }, CalendarSettings{"UTC", "en_US"}))
    {
    }

    AnalyticsDashboardPayload
    analyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                              AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                              const std::optional<AnalyticsValuationContext>& valuationContext) override
    {
        // Counted before the failure check, so a failed read is visible too. The failed-load test
        // relies on this to know that the load has reached the store.
        ++reads;
        if (failing) {
            throw std::runtime_error("disk I/O error");
        }
        return m_store.analyticsDashboardPayload(filter, activityRange, moverRange, valueRange, valuationContext);
    }

    void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) override
    {
        m_store.recordCollectionValuationSnapshot(snapshot, dedupeSameDay);
    }

    // Atomic because the model can read the store away from the test's thread while the test polls
    // this value.
    std::atomic<int> reads{0};
    std::atomic<bool> failing{false};

private:
    AnalyticsPayloadStore m_store;
};

// Holds what a page needs but doesn't build one, so a test can seed the database, set the failing
// switch or supply an environment first. Pages are locals of the tests and therefore go away
// before the stores they point to.
class CollectionAnalyticsViewTest : public ::testing::Test {
protected:
    void addSmallCollection()
    {
        // Two of the set's four cards are owned, so the set counts as started but not complete.
        // Three copies of card-1 provide duplicates, and its 4.00 price lies in the one-to-five
        // band. The graded favourite card-2 has no price, which gives the unpriced and grading
        // rows something to show.
        fixture.addOneSetCatalog(4);
        fixture.addItem({.id = "item-a", .cardID = "card-1", .quantity = 3});
        fixture.addItem(
            {.id = "item-b", .cardID = "card-2", .graded = true, .gradingCompanyID = "grade-psa", .grade = "10"});
        fixture.addPrice("price-1", "card-1", std::nullopt, "4.00");
        fixture.markFavorite("card-2");
    }

    // Gives each page the same stores, timers and clock. The preferences and the notification
    // center are passed as plain pointers to fixture members, so a page must not outlive the
    // fixture.
    CollectionAnalyticsDependencies dependencies()
    {
        CollectionAnalyticsDependencies made;
        made.analytics = analytics;
        made.settings = facade->settings();
        made.pricing = facade->pricing();
        made.defaults = &defaults;
        made.notifications = &notifications;
        made.timers = timers;
        made.clock = [] { return analyticsPageNow; };
        return made;
    }

    // The page is returned without being shown, so the caller can still inspect or change it
    // before the first load.
    std::unique_ptr<CollectionAnalyticsView> makePage(CollectionAnalyticsView::Environment environment = {})
    {
        auto page = std::make_unique<CollectionAnalyticsView>(dependencies(), std::move(environment));
        page->resize(1100, 900);
        return page;
    }

    // Shows the page and waits for its first snapshot.
    void showLoaded(CollectionAnalyticsView& page)
    {
        // Showing the page is what starts the load. The wait needs the event loop, because the
        // result arrives asynchronously.
        page.show();
        // ASSERT_TRUE returns from the enclosing function, which is why this helper returns void.
        // On a timeout it ends the helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.model()->snapshot() != nullptr; }, 10000));
    }

    // Lets any load that a change would have started reach the store.
    void settle() { testing::settleStartedWork(); }

    // The fixture is declared first because both repositories are constructed from its database,
    // and members are destroyed in reverse order.
    testing::AnalyticsFixture fixture;
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    NotificationCenter notifications;
    std::shared_ptr<PageCountedAnalytics> analytics = std::make_shared<PageCountedAnalytics>(fixture.database());
    std::shared_ptr<SQLiteCardRepository> facade =
        std::make_shared<SQLiteCardRepository>(fixture.shared(), notifications);
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
};

// Returns the texts in menu order, so a test can check the position of an entry as well as its
// presence.
QStringList entryTitles(const AnalyticsMenuControl& control)
{
    QStringList titles;
    for (const QAction* action : control.menu()->actions()) {
        titles << action->text();
    }
    return titles;
}

TEST_F(CollectionAnalyticsViewTest, TheReloadTokenJoinsTheFilterAndTheThreeRanges)
{
    // A page without a model still has a token, one that can't equal a joined token because it
    // contains no separators.
    EXPECT_EQ(CollectionAnalyticsView::reloadToken(nullptr), "init");
    const auto page = makePage();
    CollectionAnalyticsViewModel& model = *page->model();
    // Eleven parts: the four unset IDs are empty, then come condition, favourites as 0 or 1, date
    // added, pricing, and the activity, value and mover ranges. Empty parts keep their separators,
    // so a value can't slide into its neighbour's place.
    EXPECT_EQ(CollectionAnalyticsView::reloadToken(&model), "||||all|0|all|all|thirtyDays|ninetyDays|thirtyDays");

    // Every filter field gets a value different from its default, so a field left out of the token
    // would show in the comparison.
    model.setFilter({.seriesID = SeriesID("series-a"),
                     .setID = SetID("set-a"),
                     .rarityID = RarityID("rare"),
                     .foilType = FoilType::reverseHolofoil,
                     .condition = AnalyticsConditionFilter::graded,
                     .favoritesOnly = true,
                     .dateAdded = AnalyticsDateAddedFilter::lastYear,
                     .pricing = AnalyticsPricingFilter::missing});
    model.setActivityRange(AnalyticsActivityRange::all);
    model.setValueRange(AnalyticsValueRange::sevenDays);
    model.setMoverRange(AnalyticsMoverRange::ninetyDays);
    // The last three parts are activity, value and mover in that order. The three ranges differ
    // from one another here, so swapping two of them would be noticed.
    EXPECT_EQ(CollectionAnalyticsView::reloadToken(&model),
              "series-a|set-a|rare|reverse_holofoil|graded|1|lastYear|missing|all|sevenDays|ninetyDays");
}

TEST_F(CollectionAnalyticsViewTest, TheFirstShowingLoadsOnceAndOnlyAChangedTokenLoadsAgain)
{
    addSmallCollection();
    const auto page = makePage();
    showLoaded(*page);
    // Waiting for the snapshot proves one load. Settling afterwards gives an unwanted second one
    // the chance to be counted.
    settle();
    EXPECT_EQ(analytics->reads, 1);
    CollectionAnalyticsViewModel& model = *page->model();

    // The section, sort order, matrix scope, growth mode and value grouping only change how the
    // snapshot is shown. None of them is part of the token, so the count must stay at 1.
    page->sectionBar()->chip(AnalyticsDashboardSection::sets)->click();
    model.setSetSort(AnalyticsSetSort::name);
    model.setMatrixScope(AnalyticsMatrixScope::all);
    model.setGrowthMode(AnalyticsGrowthMode::total);
    model.setValueGrouping(AnalyticsValueGrouping::set);
    // The entry already chosen in the condition menu.
    page->filterBar()->menu(AnalyticsFilterBar::Menu::condition)->menu()->actions().at(0)->trigger();
    // Checking the count straight away would prove little, as a load that had just started might
    // not have reached the store yet.
    settle();
    EXPECT_EQ(analytics->reads, 1);
    EXPECT_EQ(page->body(), CollectionAnalyticsView::Body::section);

    // Turns the favourites part of the token from 0 to 1, which is a change the store has to
    // answer.
    page->filterBar()->favoritesChip()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->reads == 2; }, 10000));
    // The mover range starts at thirty days, so seven days changes the token's last part and
    // causes the third read.
    model.setMoverRange(AnalyticsMoverRange::sevenDays);
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->reads == 3; }, 10000));
}

TEST_F(CollectionAnalyticsViewTest, ChangeNotificationsReloadOnceAfterTheQuarterSecond)
{
    addSmallCollection();
    const auto page = makePage();
    showLoaded(*page);
    settle();
    // Three different notifications arrive at the same manual time. They must share one pending
    // refresh instead of loading once each.
    for (const std::string_view name : {NotificationName::collectionDidChange, NotificationName::pricingDidChange,
                                        NotificationName::desktopRefresh}) {
        notifications.post(name);
    }
    // One millisecond short of the delay. Settling then shows that nothing loaded early, and the
    // next millisecond completes the 250.
    timers->advance(249ms);
    settle();
    EXPECT_EQ(analytics->reads, 1);
    timers->advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->reads == 2; }, 10000));
    // A second or third load would come shortly after the first, so the count is checked once more
    // when started work has settled.
    settle();
    EXPECT_EQ(analytics->reads, 2);
}

TEST_F(CollectionAnalyticsViewTest, FilterMenusListTheirEntriesAndTheOptionMenusWaitForASnapshot)
{
    addSmallCollection();
    const auto page = makePage();
    AnalyticsFilterBar& bar = *page->filterBar();
    using Menu = AnalyticsFilterBar::Menu;
    const QString all = localizedText("intelligence.filter_all");
    // The choices in these three menus come from a loaded snapshot. Until there is one, they offer
    // only the entry that applies no filter.
    for (const Menu menu : {Menu::series, Menu::set, Menu::rarity}) {
        EXPECT_EQ(entryTitles(*bar.menu(menu)), QStringList{all});
        EXPECT_EQ(bar.menu(menu)->selectionText(), all);
    }
    struct Case {
        Menu menu;
        qsizetype entries;
    };
    // These menus have fixed choices and are complete before any load. The counts include the
    // leading entry that clears the filter, so condition has two real choices and foil has three.
    for (const Case& expected :
         {Case{Menu::condition, 3}, Case{Menu::dateAdded, 5}, Case{Menu::pricing, 3}, Case{Menu::foil, 4}}) {
        const QStringList titles = entryTitles(*bar.menu(expected.menu));
        EXPECT_EQ(titles.size(), expected.entries);
        EXPECT_EQ(titles.front(), all);
    }
    // The clear button is absent, not merely disabled, while no filter is set.
    EXPECT_EQ(bar.clearButton(), nullptr);

    showLoaded(*page);
    EXPECT_EQ(entryTitles(*page->filterBar()->menu(Menu::set)), (QStringList{all, QStringLiteral("Set A")}));
    // Index 0 is the entry for all sets, so index 1 is Set A. Triggering the action takes the same
    // path as choosing it in the open menu.
    page->filterBar()->menu(Menu::set)->menu()->actions().at(1)->trigger();
    EXPECT_EQ(page->model()->filter().setID, SetID("set-a"));
    EXPECT_EQ(page->filterBar()->menu(Menu::set)->selectionText(), QStringLiteral("Set A"));
    ASSERT_NE(page->filterBar()->clearButton(), nullptr);
    // Selecting a metric first lets the test show that clearing drops the selection as well as the
    // filter.
    page->model()->setSelectedMetric(AnalyticsNamedMetric{.id = "raw"});
    qobject_cast<QAbstractButton*>(page->filterBar()->clearButton())->click();
    EXPECT_EQ(page->model()->filter(), AnalyticsDashboardFilter::empty);
    EXPECT_EQ(page->model()->selectedMetric(), std::nullopt);
}

TEST_F(CollectionAnalyticsViewTest, AnEmptyCollectionShowsItsMessageOnlyWhileNoFilterIsActive)
{
    // A catalog with two cards but no owned items, so the load succeeds and reports an empty
    // collection. This differs from a failed load, which shows no body at all.
    fixture.addOneSetCatalog(2);
    const auto page = makePage();
    showLoaded(*page);
    ASSERT_EQ(page->body(), CollectionAnalyticsView::Body::emptyCollection);
    const auto* empty = qobject_cast<AnalyticsChartEmptyState*>(page->bodyWidget());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), localizedText("intelligence.empty_collection_analytics"));
    EXPECT_EQ(empty->detail(), localizedText("intelligence.add_cards_for_trends"));
    EXPECT_FALSE(empty->isCompact());

    // Favourites match nothing either, yet the page now shows the normal section: with a filter
    // active, an empty result doesn't mean that the collection is empty.
    page->filterBar()->favoritesChip()->click();
    // The old snapshot stays in place during the reload, so waiting for a non-null one would pass
    // too soon. Its filter tells when the new snapshot has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->snapshot()->filter.favoritesOnly; }, 10000));
    EXPECT_EQ(page->body(), CollectionAnalyticsView::Body::section);
}

TEST_F(CollectionAnalyticsViewTest, AFailedLoadLeavesOnlyTheTwoBars)
{
    addSmallCollection();
    // Set before the page is shown, so the very first read fails and there is no earlier snapshot
    // to fall back on.
    analytics->failing = true;
    const auto page = makePage();
    page->show();
    // Both conditions are needed. The model isn't loading before the load starts either, and the
    // count rises before the exception has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->reads == 1 && !page->model()->isLoading(); }, 10000));
    // After a failure the body is taken away, while both bars stay so that the user can still
    // change the filter or section.
    EXPECT_EQ(page->body(), CollectionAnalyticsView::Body::nothing);
    EXPECT_EQ(page->bodyWidget(), nullptr);
    EXPECT_TRUE(page->filterBar()->isVisible());
    EXPECT_TRUE(page->sectionBar()->isVisible());
}

TEST_F(CollectionAnalyticsViewTest, VisibilitySwitchesDecideTheOfferedSections)
{
    const auto page = makePage();
    AnalyticsSectionBar& bar = *page->sectionBar();
    CollectionAnalyticsViewModel& model = *page->model();
    EXPECT_EQ(bar.chips().size(), 6U);
    // Goals is opened first, so hiding its group must also move the user somewhere else, and that
    // place is the overview.
    bar.chip(AnalyticsDashboardSection::goals)->click();
    bar.visibilityAction(&AnalyticsVisibility::completion)->trigger();
    EXPECT_EQ(model.section(), AnalyticsDashboardSection::overview);
    // The completion switch governs two sections, so both chips go and a lookup for either returns
    // null.
    EXPECT_EQ(bar.chip(AnalyticsDashboardSection::sets), nullptr);
    EXPECT_EQ(bar.chip(AnalyticsDashboardSection::goals), nullptr);

    // Each trigger toggles one switch off. Together with completion, all five groups are then
    // hidden.
    for (bool AnalyticsVisibility::*field : {&AnalyticsVisibility::collector, &AnalyticsVisibility::pricing,
                                             &AnalyticsVisibility::trading, &AnalyticsVisibility::grading}) {
        bar.visibilityAction(field)->trigger();
    }
    std::vector<QString> names;
    for (const TzFilterChip* chip : bar.chips()) {
        names.push_back(chip->objectName());
    }
    // The overview and activity chips belong to no group that can be hidden, so the bar can't
    // become empty.
    EXPECT_EQ(names, (std::vector<QString>{"analytics.section.overview", "analytics.section.activity"}));
    // Loading from the preference store shows that the toggles were saved as they were made,
    // without closing the page.
    EXPECT_EQ(AnalyticsVisibilityPreference::load(defaults), (AnalyticsVisibility{false, false, false, false, false}));
}

TEST_F(CollectionAnalyticsViewTest, WithoutAModelTheSectionBarOffersEverySectionAndIgnoresChoices)
{
    // With no dependencies the page creates neither a model nor a filter bar, but the section bar
    // is still there.
    CollectionAnalyticsView page(std::nullopt, {});
    page.show();
    EXPECT_EQ(page.model(), nullptr);
    EXPECT_EQ(page.filterBar(), nullptr);
    ASSERT_EQ(page.sectionBar()->chips().size(), 6U);
    for (const TzFilterChip* chip : page.sectionBar()->chips()) {
        EXPECT_FALSE(chip->isSelected());
    }
    // The click has no model to store the choice in, so the chip must not stay selected. The
    // visibility switch likewise shows its default of on.
    page.sectionBar()->chip(AnalyticsDashboardSection::value)->click();
    EXPECT_FALSE(page.sectionBar()->chip(AnalyticsDashboardSection::value)->isSelected());
    EXPECT_TRUE(page.sectionBar()->visibilityAction(&AnalyticsVisibility::pricing)->isChecked());
    EXPECT_EQ(page.body(), CollectionAnalyticsView::Body::nothing);
}

TEST_F(CollectionAnalyticsViewTest, EverySectionShowsItsPanels)
{
    addSmallCollection();
    const auto page = makePage();
    showLoaded(*page);
    struct Case {
        AnalyticsDashboardSection section;
        std::vector<const char*> panels;
    };
    // Each string is the localization key of a panel's title, and the panel's object name is the
    // key after a fixed prefix. Some keys appear under two sections, so the search below is
    // limited to the current body.
    const std::vector<Case> cases{
        {AnalyticsDashboardSection::overview,
         {"intelligence.ownership_composition", "intelligence.catalog_completion", "intelligence.collection_activity",
          "intelligence.collection_value", "intelligence.recent_changes"}},
        {AnalyticsDashboardSection::collection,
         {"intelligence.ownership_composition", "collection.card_category_all", "intelligence.by_pokemon_type",
          "intelligence.by_rarity", "intelligence.by_language", "intelligence.foil_distribution",
          "intelligence.condition_split", "intelligence.by_storage", "collection.favorites",
          "intelligence.top_pokemon"}},
        {AnalyticsDashboardSection::sets,
         {"intelligence.set_matrix", "intelligence.set_completion", "intelligence.completion_distribution",
          "intelligence.set_diversity", "intelligence.by_series", "intelligence.release_year",
          "intelligence.fewest_missing"}},
        {AnalyticsDashboardSection::value,
         {"intelligence.collection_value", "intelligence.pricing_summary", "intelligence.value_distribution",
          "intelligence.value_concentration", "intelligence.value_bands", "intelligence.most_valuable_cards",
          "intelligence.top_gainers", "intelligence.top_decliners"}},
        {AnalyticsDashboardSection::activity,
         {"intelligence.collection_activity", "intelligence.acquisition_heatmap", "collection.recently_added",
          "pricing.missing_pricing", "intelligence.milestones"}},
        {AnalyticsDashboardSection::goals,
         {"intelligence.wishlist_progress", "intelligence.fewest_missing", "intelligence.set_diversity"}},
    };
    for (const Case& expected : cases) {
        const std::string name(toString(expected.section));
        page->sectionBar()->chip(expected.section)->click();
        EXPECT_TRUE(page->sectionBar()->chip(expected.section)->isSelected()) << name;
        QWidget* body = page->bodyWidget();
        ASSERT_NE(body, nullptr) << name;
        // The body's name contains the section, for example "analytics.body.value". This catches a
        // chip that is selected while the previous section's body stays on screen.
        EXPECT_EQ(body->objectName().toStdString(), "analytics.body." + name);
        for (const char* panel : expected.panels) {
            // findChild searches all levels below the body, so a panel may sit inside any nested
            // layout container.
            EXPECT_NE(body->findChild<QWidget*>(QStringLiteral("analytics.panel.") + panel), nullptr)
                << name << " " << panel;
        }
    }
    // The overview's headline figures and the collection section's identified rows.
    page->sectionBar()->chip(AnalyticsDashboardSection::overview)->click();
    EXPECT_NE(page->bodyWidget()->findChild<QWidget*>("analytics.kpi.totalPhysical"), nullptr);
    page->sectionBar()->chip(AnalyticsDashboardSection::collection)->click();
    // The seeded items produce these rows: three copies of card-1 give duplicates, the graded
    // card-2 gives the two grading rows, and neither item has a location, which gives the
    // unassigned row.
    for (const char* row : {"analytics.ownership.duplicates", "analytics.grading.graded", "analytics.grading.psa",
                            "analytics.storage.unassigned"}) {
        EXPECT_NE(page->bodyWidget()->findChild<QWidget*>(row), nullptr) << row;
    }
    EXPECT_NE(page->bodyWidget()->findChild<AnalyticsDuplicateIntelligenceSection*>(), nullptr);
    EXPECT_NE(page->bodyWidget()->findChild<AnalyticsTradeIntelligenceSection*>(), nullptr);
    // With trading and grading both off, the condition split and the trade section disappear from
    // the open body at once. The duplicate section stays, so it depends on neither switch.
    page->model()->setVisibility({.trading = false, .grading = false});
    // The body is fetched again after the change instead of reusing an earlier pointer, because a
    // rebuilt body would leave that pointer dangling.
    EXPECT_EQ(page->bodyWidget()->findChild<QWidget*>("analytics.panel.intelligence.condition_split"), nullptr);
    EXPECT_EQ(page->bodyWidget()->findChild<AnalyticsTradeIntelligenceSection*>(), nullptr);
    EXPECT_NE(page->bodyWidget()->findChild<AnalyticsDuplicateIntelligenceSection*>(), nullptr);
    page->sectionBar()->chip(AnalyticsDashboardSection::sets)->click();
    // The one started set has a ring of its own in the progress panel and in the fewest-missing row.
    EXPECT_EQ(page->bodyWidget()->findChildren<AnalyticsSetRingActions*>().size(), 2);
    page->sectionBar()->chip(AnalyticsDashboardSection::goals)->click();
    EXPECT_NE(page->bodyWidget()->findChild<AnalyticsCompletionOpportunities*>(), nullptr);
}

TEST_F(CollectionAnalyticsViewTest, TheDetailSheetShowsWhileATopicIsSetAndItsDrillDownClosesItFirst)
{
    addSmallCollection();
    const auto page = makePage();
    // Before any snapshot the sheet has no content.
    page->model()->setDetailTopic(AnalyticsDetailTopic{AnalyticsDetailTopic::Kind::ownership});
    // A sheet opens for a topic even without data, but the cast shows that it isn't the real
    // detail sheet, which needs a snapshot.
    ASSERT_NE(page->detailSheet(), nullptr);
    EXPECT_EQ(qobject_cast<AnalyticsDetailSheet*>(page->detailSheet()), nullptr);
    page->model()->setDetailTopic(std::nullopt);
    // The sheet doesn't have to vanish at the moment the topic is cleared, so the test waits for
    // it with a limit of five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->detailSheet() == nullptr; }, 5000));

    showLoaded(*page);
    // With a snapshot available, the same setter now opens the real sheet for the given completion
    // bucket.
    page->model()->setDetailTopic(AnalyticsDetailTopic::completionBucket("p25"));
    auto* sheet = qobject_cast<AnalyticsDetailSheet*>(page->detailSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The helper wraps a router and returns a callable, which is invoked here at once with a set
    // drill-down. The wrapper clears the topic, so the sheet isn't left covering the page that the
    // drill-down opens.
    AnalyticsDetailSheet::closingThenRouting(*page->model(), [&](const AnalyticsDrillDown& drillDown) {
        page->route(drillDown);
    })(AnalyticsDrillDown{SetID("set-a")});
    EXPECT_EQ(page->model()->detailTopic(), std::nullopt);
    // The page was made with an empty environment, and no set request remains in the model after
    // the call.
    EXPECT_EQ(page->model()->navigationSetID(), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->detailSheet() == nullptr; }, 5000));
}

TEST_F(CollectionAnalyticsViewTest, PanelRowsOpenTheCollectionThroughTheModelsNotification)
{
    addSmallCollection();
    const auto page = makePage();
    showLoaded(*page);
    std::vector<CollectionQuery> opened;
    // The handler copies the query out of the shared box, so the results stay valid after the
    // notification is gone.
    const auto token =
        notifications.addObserver(NotificationName::analyticsOpenCollection, [&](const Notification& notification) {
            using Box = std::shared_ptr<const AnalyticsCollectionQueryBox>;
            if (const Box* box = std::any_cast<Box>(&notification.object)) {
                opened.push_back((*box)->query);
            }
        });
    page->sectionBar()->chip(AnalyticsDashboardSection::value)->click();
    // The unpriced row is clickable because card-2 has no price, and the one-to-five band because
    // card-1 costs 4.00.
    for (const char* row : {"analytics.pricing.unpriced", "analytics.pricing.band.1to5"}) {
        auto* widget = page->bodyWidget()->findChild<QWidget*>(row);
        ASSERT_NE(widget, nullptr) << row;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // The handler refers to the local vector, and the notification center lives longer than this
    // test body, so the observer is removed before the vector goes away.
    notifications.removeObserver(token);
    // One notification per click, in click order. The origin in each query records which kind of
    // row opened it.
    ASSERT_EQ(opened.size(), 2U);
    EXPECT_TRUE(opened[0].unpricedOnly);
    EXPECT_EQ(opened[0].analyticsOrigin, AnalyticsQueryOrigin::pricing);
    EXPECT_EQ(opened[1].valueBand, AnalyticsValueBand::oneToFive);
    EXPECT_EQ(opened[1].analyticsOrigin, AnalyticsQueryOrigin::valueBand);
}

// Registers every catalog destination on a path of the test's own, as the window's detail column does.
struct PagePath {
    // The context is initialized from the registry and from the path's address, so both are
    // declared before it, and the struct must stay where it was created.
    NavigationPageRegistry registry;
    NavigationPath path;
    // The page builder returns no widget. The tests look only at the routes on the path, so no
    // destination page has to be constructed.
    CatalogNavigationContext context =
        CatalogNavigationOwner::install({}, registry, &path, false,
                                        [](const CatalogDestinationPage&, const NavigationRoute&,
                                           const CatalogNavigationContext&, QWidget*) -> QWidget* { return nullptr; });
};

TEST_F(CollectionAnalyticsViewTest, DrillDownsPushTheirPagesAndLeavingOneClearsItsRequest)
{
    addSmallCollection();
    // Declared before the page, so the path is still there when the page that points to it is
    // destroyed.
    PagePath navigation;
    std::vector<CollectionItemID> openedItems;
    // The environment supplies the context, the path and a callback for owned cards. The callback
    // records the item and pushes its route itself, so the card case ends with one entry on the
    // path like the others.
    const auto page = makePage({navigation.context, &navigation.path, [&](const CollectionItemID& item) {
                                    openedItems.push_back(item);
                                    navigation.path.push({"desktop.owned", item.rawValue()});
                                }});
    showLoaded(*page);
    CollectionAnalyticsViewModel& model = *page->model();
    struct Case {
        const char* name;
        AnalyticsDrillDown drillDown;
        NavigationRoute pushed;
        // Reads the model each time it is called, so the same check works before and after the
        // page is left.
        std::function<bool()> requested;
    };
    const std::vector<Case> cases{
        {"set",
         {SetID("set-a")},
         CatalogBrowserDestination::set(SetID("set-a")).route(),
         [&] { return model.navigationSetID().has_value(); }},
        {"series",
         {SeriesID("series-a")},
         CatalogBrowserDestination::series(SeriesID("series-a")).route(),
         [&] { return model.navigationSeriesID().has_value(); }},
        {"missing cards",
         {AnalyticsDrillDown::MissingCards{SetID("set-a")}},
         MoreOwnedDestination::missingCards(SetID("set-a")).route(),
         [&] { return model.navigationMissingSetID().has_value(); }},
        {"card",
         {CollectionItemID("item-a")},
         {"desktop.owned", "item-a"},
         [&] { return model.navigationItemID().has_value(); }},
    };
    // Routing must push exactly one page and keep its request while that page is open. Popping it
    // clears the request and empties the path, so the next case again expects a count of 1.
    for (const Case& expected : cases) {
        page->route(expected.drillDown);
        ASSERT_EQ(navigation.path.count(), 1) << expected.name;
        EXPECT_EQ(*navigation.path.top(), expected.pushed) << expected.name;
        EXPECT_TRUE(expected.requested()) << expected.name;
        navigation.path.pop();
        // A request that stayed behind would block a repeat, because setting the same ID again
        // emits no change.
        EXPECT_FALSE(expected.requested()) << expected.name;
    }
    // Only the card drill-down goes through the callback, and it does so once.
    EXPECT_EQ(openedItems, std::vector<CollectionItemID>{CollectionItemID("item-a")});

    // The same set again after coming back opens it again; a series from a panel goes straight to the owner.
    page->route({SetID("set-a")});
    // The set page was opened and left in the loop above. The new push shows that leaving it had
    // cleared the request.
    EXPECT_EQ(navigation.path.count(), 1);
    navigation.path.popToRoot();
    // This route bypasses the model: the series page is pushed, while navigationSeriesID stays
    // empty and needs no clearing later.
    page->openSeries(SeriesID("series-a"));
    EXPECT_EQ(*navigation.path.top(), CatalogBrowserDestination::series(SeriesID("series-a")).route());
    EXPECT_FALSE(model.navigationSeriesID().has_value());
}

} // namespace
} // namespace tessavane

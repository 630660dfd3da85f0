/*
 * Drives the set page and its parts as real Qt widgets, with clicks, key presses and shown
 * windows, and checks the texts, the listed cards and the database. The page tests share a fixture
 * that puts a small catalog behind the real repositories and stores the links the page opens in
 * vectors instead of following them. Loads and writes finish later than the call that starts them,
 * so tests run the event loop until a condition holds before they read a result. The card browser,
 * completion panel and header are also tested alone, with data made by hand and no database.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/card_details/catalog_navigation.h"
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_download_confirmation_sheet.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog/offline_artwork_status_card.h"
#include "features/catalog/set_completion_figures.h"
#include "features/catalog/set_completion_panel.h"
#include "features/catalog/set_detail_card_browser.h"
#include "features/catalog/set_detail_pages.h"
#include "features/catalog/set_detail_view.h"
#include "features/catalog/set_editor_view.h"
#include "features/catalog/set_identity_header.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/money/money_formatter.h"
#include "foundation/notifications/notification_center.h"
#include "services/catalog/set_card_browse_engine.h"
#include "support/held_workers.h"
#include "support/manual_timer_source.h"
#include "support/top_level_child.h"
#include "ui/components/explicit_search_field.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/components/tz_search_field.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The five cards of the fixture's Base Set, so that an expected grid can be written as a list of
// cards.
const CardID setCharizard(Keys::charizard);
const CardID setRaichu(Keys::raichu);
const CardID setFarfetchd(Keys::farfetchdBase);
const CardID setPikachu(Keys::pikachuBase);
const CardID setFireEnergy(Keys::fireEnergy);

// Runs the event loop until the condition holds, so queued results and signals are delivered
// meanwhile. It returns as soon as the condition is true, and gives false after 10 seconds, so the
// long limit costs time only when a test fails.
bool setPageEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// The small catalog behind the real repository; the page's links are recorded.
class SetDetailViewTest : public ::testing::Test {
protected:
    // Runs after the test body, when its local page is gone but the fixture's members still exist.
    // The pool is drained first and the events second, so that results posted by the last workers
    // are delivered too.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Gives a new value on each call, so a test can add offline artwork to its own copy. The null
    // is the set editing service; without one a resync has nothing to call and ends as a success.
    SetPageDependencies dependencies()
    {
        return {SetDetailServices{repository->catalog(), repository->collectionAnalytics(), repository->settings(),
                                  repository->pricing(), nullptr},
                std::nullopt, &feedback};
    }

    // The callbacks hold this fixture by pointer and append to its vectors, so a page using them
    // must not outlive the test.
    CatalogNavigationContext recordingNavigation()
    {
        CatalogNavigationContext context;
        context.owned = true;
        context.client.open = [this](const CatalogBrowserDestination& destination) { opened.push_back(destination); };
        context.client.openMore = [this](const MoreOwnedDestination& destination) { more.push_back(destination); };
        context.client.openSetChecklist = [this](const SetChecklistDestination& destination) {
            checklists.push_back(destination);
        };
        return context;
    }

    // Shown tall enough for every card of the small sets, and loaded.
    void showLoaded(SetDetailView& page)
    {
        page.resize(1100, 3000);
        page.show();
        // The ASSERT macros return from the function they stand in, which must therefore be void.
        // A failure here ends this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Not loading is also true before a load has begun, so the wait asks for cards as well. A
        // set without cards would never pass, which is why the unknown set test does its own
        // waiting.
        ASSERT_TRUE(setPageEventually([&] { return !page.isLoading() && !page.model().cards().empty(); }));
        QCoreApplication::processEvents();
    }

    testing::CatalogFixture catalog;
    NotificationCenter notifications;
    // The no-op deleter leaves the database to catalog. This initializer uses catalog and
    // notifications, so both must stay declared above it.
    std::shared_ptr<SQLiteCardRepository> repository = std::make_shared<SQLiteCardRepository>(
        std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}), notifications);
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    std::vector<CatalogBrowserDestination> opened;
    std::vector<MoreOwnedDestination> more;
    std::vector<SetChecklistDestination> checklists;
};

TEST_F(SetDetailViewTest, TheCatalogSetRoutesOpenTheSetPageListingItsCards)
{
    NavigationPageRegistry registry;
    NavigationPath path;
    // Makes no page at all, so a page that does come back below was not built by this fallback.
    const auto unbuilt = [](const NavigationRoute&, const QString&, QWidget*) -> QWidget* { return nullptr; };
    registerCatalogNavigation(registry, path, unbuilt, {}, setDetailCatalogPages(dependencies()));
    // Two different links, one from the catalog and one from the tracked sets, must lead to the
    // same page for the same set.
    for (const NavigationRoute& route : {CatalogBrowserDestination::set(SetID(Keys::baseSet)).route(),
                                         WishlistTrackedDestination::trackedSet(SetID(Keys::baseSet)).route()}) {
        // Made without a parent, so the unique_ptr is the one owner and frees the page after each
        // round.
        std::unique_ptr<QWidget> made(registry.makePage(route, nullptr));
        // Gives null both when no page was made and when the widget is of another type; the
        // failure message then names the route.
        auto* page = qobject_cast<SetDetailView*>(made.get());
        ASSERT_NE(page, nullptr) << route.type;
        EXPECT_EQ(page->objectName(), QStringLiteral("setDetails.root"));
        showLoaded(*page);
        EXPECT_EQ(page->windowTitle(), QStringLiteral("Base Set"));
        ASSERT_NE(page->summaryPanel(), nullptr);
        // Sections in type order: Colorless, Fire, Lightning, then Energy.
        EXPECT_EQ(page->browser()->pageCardIDs(),
                  (std::vector<CardID>{setFarfetchd, setCharizard, setRaichu, setPikachu, setFireEnergy}));
        EXPECT_EQ(page->browser()->countText(), QStringLiteral("5 Cards"));
        // The tile of a card may be built after the browser already lists its id, so this is
        // waited for.
        EXPECT_TRUE(setPageEventually([&] {
            return page->findChild<QWidget*>(QStringLiteral("set.card.") + QString::fromUtf8(Keys::charizard));
        }));
        // The window's owner already registered the destinations.
        EXPECT_FALSE(page->destinations().contains(CatalogBrowserDestination::set(SetID("x")).route().type));
    }
}

TEST_F(SetDetailViewTest, SearchOwnershipTypeAndSortChangeTheGridAndCountLine)
{
    SetDetailView page(dependencies(), SetID(Keys::baseSet), recordingNavigation());
    showLoaded(page);
    SetDetailCardBrowser& browser = *page.browser();
    // Replaces the text through key events, as a user would, and then submits it. An empty text
    // leaves the field cleared and submits that, which drops the search.
    const auto submit = [&](const QString& text) {
        QLineEdit* field = page.searchField()->searchField().field();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        page.searchField()->searchField().submit();
    };
    const QString lightning = QStringLiteral("setDetails.typeChip.tcg:tcgtype.tcgdex.lightning");
    // One step on the shared page with the count line and card order it must give; the name
    // appears in failure messages.
    struct Case {
        const char* name;
        std::function<void()> act;
        QString count;
        std::vector<CardID> cards;
    };
    // The steps run in order on one page, and each starts from the filters the last one left, so
    // they cannot be reordered or run alone. The search matches Pikachu although its text has
    // spaces around it, and the owned and missing cards, 2 and 3, add up to the 5 of the set.
    const std::vector<Case> cases = {
        {"search", [&] { submit(QStringLiteral(" pika ")); }, QStringLiteral("1 of 5 Cards"), {setPikachu}},
        {"owned",
         [&] {
             // Drops the search of the step before; with it still active, the owned filter would
             // list Pikachu alone.
             submit(QString());
             page.filterSegment(MissingCardScope::owned)->click();
         },
         QStringLiteral("2 of 5 Cards"),
         {setCharizard, setPikachu}},
        {"missing",
         [&] { page.filterSegment(MissingCardScope::missing)->click(); },
         QStringLiteral("3 of 5 Cards"),
         {setFarfetchd, setRaichu, setFireEnergy}},
        {"type chip",
         [&] {
             // Leaves the missing filter first, which would keep only Raichu of the two Lightning
             // cards.
             page.filterSegment(MissingCardScope::all)->click();
             browser.findChild<TzFilterChip*>(lightning)->click();
         },
         QStringLiteral("Lightning · 2 Cards"),
         {setRaichu, setPikachu}},
        {"name descending",
         [&] {
             // Choosing name leaves the direction ascending, so one press turns it to descending
             // and puts Raichu before Pikachu. The next step presses once more and gets the
             // reverse.
             browser.sortMenuButton()->menu()->findChild<QAction*>(QStringLiteral("setDetails.sort.name"))->trigger();
             browser.directionButton()->click();
         },
         QStringLiteral("Lightning · 2 Cards"),
         {setRaichu, setPikachu}},
        {"name ascending",
         [&] { browser.directionButton()->click(); },
         QStringLiteral("Lightning · 2 Cards"),
         {setPikachu, setRaichu}},
    };
    for (const Case& test : cases) {
        test.act();
        EXPECT_EQ(browser.countText(), test.count) << test.name;
        EXPECT_EQ(browser.pageCardIDs(), test.cards) << test.name;
    }
    // Sections belong to the order by type; sorted by name the grid is one plain list.
    EXPECT_TRUE(browser.sectionHeaders().empty());
    EXPECT_EQ(page.model().cardSort(), SetCardSort::name);

    // Filters that leave nothing show the empty state, whose button restores every default.
    submit(QStringLiteral("zapdos"));
    // With no match the line changes its form: it names the total of 5, where the type filter
    // alone gave just its own count.
    EXPECT_EQ(browser.countText(), QStringLiteral("Lightning · 0 of 5"));
    ASSERT_TRUE(browser.showsEmptyState());
    // The selected type keeps its chip, now counting none.
    ASSERT_NE(browser.typeChip("tcg:tcgtype.tcgdex.lightning"), nullptr);
    EXPECT_TRUE(browser.typeChip("tcg:tcgtype.tcgdex.lightning")->isSelected());
    EXPECT_FALSE(browser.showsPaginationBar());
    browser.clearFiltersButton()->click();
    EXPECT_EQ(browser.countText(), QStringLiteral("5 Cards"));
    EXPECT_EQ(page.model().browseRequest(), SetCardBrowseRequest{});
    // The reset must empty the visible field too, or it would still show a search that no longer
    // applies.
    EXPECT_TRUE(page.searchField()->searchField().text().isEmpty());
    // Back in type order, the five cards fall into four sections, since Raichu and Pikachu share
    // Lightning.
    EXPECT_EQ(browser.sectionHeaders().size(), 4u);
}

TEST_F(SetDetailViewTest, TheGoalWritesTheLinksPushTheirRoutesAndThePageSizeIsKept)
{
    SetDetailView page(dependencies(), SetID(Keys::baseSet), recordingNavigation());
    showLoaded(page);
    const SetID base(Keys::baseSet);

    page.goalButton()->click();
    // The click only starts the write. Reading the goals before the model is tracked could find
    // none.
    ASSERT_TRUE(setPageEventually([&] { return page.model().isTracked(); }));
    ASSERT_EQ(repository->collectionAnalytics()->setGoals().size(), 1u);
    EXPECT_EQ(repository->collectionAnalytics()->setGoals().front().setID, base);
    EXPECT_EQ(page.goalButton()->text(), localizedText("intelligence.untrack_set"));

    page.missingCardsButton()->click();
    // The list counts against the completion shown, core by default.
    EXPECT_EQ(more, std::vector<MoreOwnedDestination>{MoreOwnedDestination::missingCards(base, CompletionMode::core)});
    // Chosen after the missing cards link was opened, so that link carried core while the
    // checklist link below carries master.
    page.modeSegment(CompletionMode::master)->click();
    page.checklistButton()->click();
    EXPECT_EQ(checklists, (std::vector<SetChecklistDestination>{{base, CompletionMode::master}}));
    page.openCard(setPikachu);
    EXPECT_EQ(opened, std::vector<CatalogBrowserDestination>{CatalogBrowserDestination::card(setPikachu)});

    page.browser()->paginationBar()->model().choosePageSize(50);
    // The model takes the new size at once, while the settings are saved in the background; hence
    // a plain check here and a wait below.
    EXPECT_EQ(page.model().cardPage().pageSize, 50);
    EXPECT_TRUE(setPageEventually([&] { return repository->settings()->load().itemsPerPage == 50; }));
}

TEST_F(SetDetailViewTest, EditOpensTheEditorSheetAndClosingItReloads)
{
    SetDetailView page(dependencies(), SetID(Keys::baseSet), recordingNavigation());
    showLoaded(page);
    page.editAction()->trigger();
    ASSERT_NE(page.editor(), nullptr);
    // Looks the editor up among the top-level windows, to show that it opens as a sheet of its own
    // and not inside the page.
    EXPECT_EQ(testing::topLevelChild<SetEditorView>(), page.editor());
    EXPECT_TRUE(page.model().showEditor());

    // Changes the name while the editor is open, so the new title can reach the page only by a
    // fresh load.
    catalog.database().execute("UPDATE sets SET name = 'Renamed' WHERE id = 'set.tcgdex.base1';");
    // Closes the editor without saving. The page reloads even so, and does not depend on what the
    // editor reports.
    page.editor()->reject();
    EXPECT_TRUE(setPageEventually([&] { return page.windowTitle() == QStringLiteral("Renamed"); }));
    EXPECT_FALSE(page.model().showEditor());
}

TEST_F(SetDetailViewTest, AResyncDisablesOnlyTheResyncActionUntilItsReloadEnds)
{
    SetDetailView page(dependencies(), SetID(Keys::baseSet), recordingNavigation());
    showLoaded(page);
    // The toolbar's two actions are the context menu too.
    EXPECT_EQ(page.actions(), (QList<QAction*>{page.editAction(), page.resyncAction()}));
    {
        // Keeps the background workers busy until the end of this block, so the resync cannot
        // finish before its running state is checked. Without it the action might be enabled again
        // by then.
        testing::HeldWorkers held;
        page.resyncAction()->trigger();
        EXPECT_FALSE(page.resyncAction()->isEnabled());
        EXPECT_TRUE(page.editAction()->isEnabled());
        EXPECT_EQ(page.header()->statusLine()->text(), localizedText("sets.resyncing"));
    }
    // The workers are free again here, and the action comes back once the reload that follows the
    // resync has ended.
    ASSERT_TRUE(setPageEventually([&] { return page.resyncAction()->isEnabled(); }));
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::success);
}

TEST_F(SetDetailViewTest, AnUnknownSetShowsAnEmptyPage)
{
    // Shown by hand, because showLoaded waits for cards and this set has none.
    SetDetailView page(dependencies(), SetID("set.none"), recordingNavigation());
    page.resize(900, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(setPageEventually([&] { return !page.isLoading(); }));
    EXPECT_EQ(page.summaryPanel(), nullptr);
    // Without a set there is no name to show, so the title falls back to the general word for
    // sets.
    EXPECT_EQ(page.windowTitle(), localizedText("catalog.sets"));
    EXPECT_EQ(page.browser()->countText(), QStringLiteral("0 Cards"));
    // The empty state is for filters that hide every card. Here there are no cards to hide, and
    // its button would have nothing to restore.
    EXPECT_FALSE(page.browser()->showsEmptyState());
    EXPECT_FALSE(page.browser()->showsPaginationBar());
    EXPECT_TRUE(page.browser()->pageCardIDs().empty());
    EXPECT_EQ(SetIdentityHeader::releaseLine(std::nullopt),
              localizedText("catalog.released") + QStringLiteral(": ") + localizedText("catalog.unknown_release"));
}

// Cards numbered 1 to 30: the first 20 Fire, the rest Water.
std::vector<CatalogCardSummary> setBrowserCards()
{
    std::vector<CatalogCardSummary> cards;
    for (int number = 1; number <= 30; ++number) {
        CatalogCardSummary card;
        card.id = CardID("card." + std::to_string(number));
        card.name = "Card " + std::to_string(number);
        card.collectorNumber = std::to_string(number);
        // At 25 cards a page, the first page holds the 20 Fire cards and 5 Water cards, and the
        // second the last 5 Water cards.
        const bool fire = number <= 20;
        TCGType type;
        type.id = TCGTypeID(fire ? "fire" : "water");
        type.name = fire ? "Fire" : "Water";
        // Puts the Fire section before the Water section, whatever the names are.
        type.sortOrder = fire ? 1 : 2;
        card.tcgTypes = {type};
        cards.push_back(card);
    }
    return cards;
}

TEST(SetDetailCardBrowserTest, ANewCardOrderReturnsToTheFirstPageAndSectionsHoldOnlyThatPagesCards)
{
    // Collects each page window the browser asks its owner to store. The browser is shown the
    // window through display and reports a change through this action, so the test plays the owner
    // here.
    std::vector<PageWindow> written;
    SetDetailCardBrowser::Actions actions;
    actions.page = [&](const PageWindow& page) { written.push_back(page); };
    SetDetailCardBrowser browser(std::move(actions));
    browser.resize(1000, 2000);
    const auto cards = setBrowserCards();
    SetCardBrowseRequest request;
    const auto snapshot = SetCardBrowseEngine::snapshot(cards, request);

    // The default window does not know the number of cards, so the browser reports one with a
    // total of 30.
    browser.display(snapshot, request, PageWindow{});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().totalCount, 30);
    // Size 25, index 1, total 30: the window already fits the cards, so nothing is reported.
    browser.display(snapshot, request, PageWindow{25, 1, 30});
    EXPECT_EQ(written.size(), 1u);
    // The header counts the cards on this page, 5, and not the 10 Water cards of the set.
    EXPECT_EQ(browser.sectionHeaders(), (std::vector<std::pair<QString, QString>>{{"Water", "5 Cards"}}));
    EXPECT_EQ(browser.pageCardIDs().size(), 5u);

    // Turning the order round puts other cards on every page, so index 1 would no longer mean the
    // same cards and the browser goes back to index 0.
    request.ascending = false;
    browser.display(SetCardBrowseEngine::snapshot(cards, request), request, PageWindow{25, 1, 30});
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.back().pageIndex, 0);

    // Too narrow for the chips: the type menu lists each type with its count.
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    browser.resize(200, 2000);
    // Lets the new width reach the layout, which decides between chips and menu.
    QCoreApplication::processEvents();
    EXPECT_FALSE(browser.showsTypeChips());
    // One entry for all types, then Fire and Water. Their counts cover the whole set, so Fire
    // shows 20.
    ASSERT_EQ(browser.typeMenu()->count(), 3);
    EXPECT_EQ(browser.typeMenu()->itemText(0), localizedText("sets.all_types"));
    EXPECT_EQ(browser.typeMenu()->itemText(1), QStringLiteral("Fire (20)"));
    EXPECT_EQ(browser.typeMenu()->currentIndex(), 0);
}

TEST(SetCompletionPanelTest, TheModeChoosesCountsPercentageAndColour)
{
    SetCompletionSummary summary;
    summary.coreOwned = 12;
    summary.coreTotal = 100;
    // Percentages are stored as fractions, so 12 of 100 is 0.12 and a full set is 1.
    summary.percentageCore = *Decimal::fromString("0.12");
    summary.fullOwned = 130;
    summary.fullTotal = 130;
    summary.percentageFull = *Decimal::fromString("1");
    SetCollectionCount collection;
    collection.totalPhysical = 7;
    // What the panel must show for one mode. An empty percent means that there is no percentage
    // label at all, not an empty one.
    struct Case {
        CompletionMode mode;
        QString count;
        std::optional<std::string> percent;
        bool highlighted;
    };
    const std::vector<Case> cases = {
        {CompletionMode::core, "12 / 100", MoneyFormatter::percent(Decimal::fromString("0.12")), false},
        {CompletionMode::full, "130 / 130", MoneyFormatter::percent(Decimal::fromString("1")), true},
        // No master counts: the full counts without a percentage.
        {CompletionMode::master, "130 / 130", std::nullopt, false},
    };
    // One panel serves all cases, so going from full to master also checks that the percentage
    // label and the highlight go away again.
    SetCompletionPanel panel;
    for (const Case& test : cases) {
        panel.setState(summary, test.mode, collection, std::string("$12.50"));
        EXPECT_EQ(panel.countLabel()->text(), test.count);
        ASSERT_EQ(panel.percentLabel() != nullptr, test.percent.has_value());
        if (test.percent) {
            EXPECT_EQ(panel.percentLabel()->text().toStdString(), *test.percent);
        }
        EXPECT_EQ(panel.percentHighlighted(), test.highlighted);
        EXPECT_EQ(panel.bar()->isComplete(), SetCompletionFigures::of(summary, test.mode).complete());
        // The spoken text joins the count, the percentage if there is one, and the 7 physical
        // copies. For master that gives "130 / 130, 7".
        const QString percent = test.percent ? QStringLiteral(", ") + QString::fromStdString(*test.percent) : QString();
        EXPECT_EQ(SetCompletionPanel::accessibilityValue(summary, test.mode, collection),
                  test.count + percent + QStringLiteral(", 7"));
    }
    // With neither a collection count nor a value there is nothing for the second row, so it
    // hides.
    panel.setState(summary, CompletionMode::core, std::nullopt, std::nullopt);
    EXPECT_TRUE(panel.secondaryMetrics()->isHidden());
}

TEST(SetIdentityHeaderTest, TheResyncLineReplacesTheStatusAndTheErrorShowsBeside)
{
    ExpansionSet set;
    set.id = SetID("set.x");
    set.name = "Obsidian";
    set.hasLocalOverrides = true;
    SetIdentityHeader header;
    // All the inputs are given at once: the running resync wins over the older status, while the
    // error has a line of its own and stays visible.
    header.setState(set, true, std::string("older status"), std::string("failed"));
    EXPECT_EQ(header.statusLine()->text(), localizedText("sets.resyncing"));
    EXPECT_FALSE(header.errorLine()->isHidden());
    EXPECT_FALSE(header.localEditsLine()->isHidden());
    // An empty series name gives no series line.
    EXPECT_TRUE(header.seriesLine()->isHidden());
    header.setState(set, false, std::string("older status"), std::nullopt);
    EXPECT_EQ(header.statusLine()->text(), QStringLiteral("older status"));
    EXPECT_TRUE(header.errorLine()->isHidden());
    ASSERT_NE(header.logo(), nullptr);
    // Clearing the set also drops the logo widget, so a pointer taken from logo() earlier must not
    // be kept across setState.
    header.setState(std::nullopt, false, std::nullopt, std::nullopt);
    EXPECT_EQ(header.logo(), nullptr);
    EXPECT_TRUE(header.titleLine()->text().isEmpty());
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

TEST_F(SetDetailViewTest, ASetWithMissingArtworkShowsTheOfflineCardWhoseDownloadAsksFirst)
{
    auto artwork = std::make_shared<testing::FakeOfflineArtworkServices>();
    // Starts with work left to do, 2 of 5, so the page has a reason to show the card.
    artwork->summary = testing::scopeSummary(5, 2, 2);
    SetPageDependencies withArtwork = dependencies();
    withArtwork.offlineArtwork = artwork;
    int statusPages = 0;
    // Counts visits to the download status page; neither showing the card nor cancelling the
    // download may open it.
    withArtwork.openDownloadStatus = [&] { ++statusPages; };
    SetDetailView page(withArtwork, SetID(Keys::baseSet), recordingNavigation());
    showLoaded(page);
    // The summary arrives after the cards, so being loaded does not yet mean that the card is
    // visible.
    ASSERT_TRUE(setPageEventually([&] { return page.offlineArtworkCard()->isVisible(); }));
    ASSERT_NE(page.prefetchModel(), nullptr);
    EXPECT_EQ(page.prefetchModel()->scope(), ArtworkPrefetchScope::set(SetID(Keys::baseSet), "Base Set"));
    page.offlineArtworkCard()->findChild<QAbstractButton*>("offlineArtwork.download")->click();
    // The press opens a question instead of starting the download, and cancelling it must leave
    // the count of started downloads at 0.
    ASSERT_NE(page.offlineArtworkConfirmation()->sheet(), nullptr);
    page.offlineArtworkConfirmation()
        ->sheet()
        ->findChild<QAbstractButton*>("offlineArtwork.confirmation.cancel")
        ->click();
    EXPECT_FALSE(page.prefetchModel()->showConfirmation());
    EXPECT_EQ(artwork->prefetchStarts.load(), 0);

    // A scope whose every card is ready offline shows no card.
    artwork->summary = testing::scopeSummary(5, 5, 5);
    // Starts the reload without waiting for it; the wait below runs the event loop that lets it
    // finish.
    detached(page.reload(), "reload the test page");
    EXPECT_TRUE(setPageEventually([&] { return !page.isLoading() && page.offlineArtworkCard()->isHidden(); }));
    EXPECT_EQ(statusPages, 0);
}

} // namespace
} // namespace tessavane

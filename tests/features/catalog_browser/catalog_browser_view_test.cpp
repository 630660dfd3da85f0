/*
 * Drives the catalog browser page against a scripted repository and checks what it shows, reads,
 * stores and opens. The fixture holds the repository, preferences, feedback center and recorded
 * routes, and makeView wires them into a page. A typical test edits the script, builds the page
 * and calls showLoaded, which shows it and lets the start-up load finish before the model is used.
 * The test then acts through the model or the real widgets and looks up the visible collection
 * with shown, because a change can replace that widget. Loads and searches finish asynchronously,
 * so checks on their results follow a wait that runs the event loop.
 */
#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog_browser/catalog_browser_toolbar.h"
#include "features/catalog_browser/catalog_browser_view.h"
#include "features/catalog_browser/catalog_collections.h"
#include "features/catalog_browser/catalog_table_headers.h"
#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/catalog_browser/scripted_catalog_browser_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/time/iso8601.h"
#include "services/catalog_browser/catalog_set_editing.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/components/explicit_search_field.h"
#include "ui/components/tz_card_tile.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/tz_search_field.h"
#include "ui/components/tz_section_header.h"
#include "ui/localization/localized_text.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

using catalogBrowserViewScript = testing::ScriptedCatalogBrowserRepository::Script;

Series catalogBrowserViewSeries(const std::string& id, const std::string& name)
{
    Series result;
    result.id = SeriesID(id);
    result.name = name;
    return result;
}

// Names are derived from the IDs: "a1" in "sa" becomes "Set a1" with series name "Series sa",
// which is not the "Series A" that the fixture gives the series itself.
ExpansionSet catalogBrowserViewSet(const std::string& id, const std::string& seriesID,
                                   std::optional<int> year = std::nullopt)
{
    ExpansionSet result;
    result.id = SetID(id);
    result.seriesID = SeriesID(seriesID);
    result.name = "Set " + id;
    result.seriesName = "Series " + seriesID;
    // Noon in the middle of June keeps the calendar year the same in every time zone, so 2020
    // stays 2020 however the date is shown. Without a year the release date keeps its default.
    if (year) {
        result.releaseDate = ISO8601::date(std::to_string(*year) + "-06-15T12:00:00Z");
    }
    return result;
}

// The card points at set "s0", which the fixture does not script as a set. A test that needs the
// card's set to be found must overwrite setID with a scripted one.
CatalogCardSummary catalogBrowserViewCard(const std::string& id)
{
    CatalogCardSummary result;
    result.id = CardID(id);
    result.name = "Card " + id;
    result.setID = SetID("s0");
    result.setName = "Set s0";
    return result;
}

class AvailableSetEditing final : public CatalogSetEditing {
public:
    bool isAvailable() const override { return true; }
    void refreshInstalledSet(const SetID&) override {}
    void removeLocalLogo(const SetID&) override {}
    std::string importLogo(const SetID&, const std::vector<std::uint8_t>&, const std::string&) override { return {}; }
};

// Collects object names in menu order and skips separators, so expected lists hold only real
// actions and stay independent of translated titles.
std::vector<std::string> actionNames(const std::vector<QAction*>& actions)
{
    std::vector<std::string> names;
    for (const QAction* action : actions) {
        if (!action->isSeparator()) {
            names.push_back(action->objectName().toStdString());
        }
    }
    return names;
}

// Compares the exact visible text of the menu's own actions, without descending into submenus, and
// returns the first match or null.
QAction* actionTitled(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title) {
            return action;
        }
    }
    return nullptr;
}

// The collection the page shows now: replaced ones are hidden until they go.
template <typename Collection> Collection* shown(const CatalogBrowserView& view)
{
    // Posted events are handled first, so work that the page queued for a rebuild can run before
    // its children are examined.
    QCoreApplication::processEvents();
    for (Collection* collection : view.findChildren<Collection*>()) {
        // isHidden looks at the widget's own hidden state, not at whether its ancestors are on
        // screen, so the current collection is found even if a parent is not visible.
        if (!collection->isHidden()) {
            return collection;
        }
    }
    return nullptr;
}

// The page receives raw pointers to defaults and feedback and a callback that captures this
// fixture, so a view must not outlive it. Views are locals of the test body and are therefore
// destroyed before the members.
class CatalogBrowserViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two sets differ in both series and year: a1 is from 2020 in sa, b1 from 1999 in sb.
        // The filter and ordering tests depend on that pairing.
        repository->edit([](catalogBrowserViewScript& script) {
            script.series = {catalogBrowserViewSeries("sa", "Series A"), catalogBrowserViewSeries("sb", "Series B")};
            script.sets = {catalogBrowserViewSet("a1", "sa", 2020), catalogBrowserViewSet("b1", "sb", 1999)};
        });
    }

    // The repository is shared with the view, so a test can still edit the script or count calls
    // after the page exists. Passing no editing service leaves set editing unavailable.
    std::unique_ptr<CatalogBrowserView> makeView(CatalogBrowserScope scope = CatalogBrowserScope::catalog(),
                                                 std::shared_ptr<CatalogSetEditing> editing = nullptr)
    {
        CatalogBrowserView::Environment environment;
        environment.browser = CatalogBrowserViewModel::Environment{repository, std::move(editing), &feedback};
        environment.defaults = &defaults;
        // Routes are only recorded, in the order they were opened, and nothing navigates.
        environment.navigation.open = [this](const NavigationRoute& route) { opened.push_back(route); };
        environment.setRouteType = "test.set";
        environment.cardRouteType = "test.card";
        auto view = std::make_unique<CatalogBrowserView>(std::move(environment), std::move(scope));
        // This width is enough for the toolbar to fit in one row; the narrow-toolbar test starts
        // from that state before shrinking the page.
        view->resize(1000, 700);
        return view;
    }

    // Shows the page and waits for its start-up load.
    CatalogBrowserViewModel& showLoaded(CatalogBrowserView& view)
    {
        // The model is expected once the page has been shown, and the wait then runs the event
        // loop until loading ends. The returned reference belongs to the view and is good only
        // while the view lives.
        view.show();
        EXPECT_NE(view.model(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.model()->isLoading(); }));
        return *view.model();
    }

    // Applies the query on the model directly, bypassing the toolbar field and its trimming.
    void search(CatalogBrowserViewModel& model, const std::string& text)
    {
        model.controls().setAppliedSearchQuery(text);
        model.beginSearch();
        // A failed search also ends the wait, so it does not run into the timeout. Cards still
        // held from an earlier search would satisfy the condition too, so a second search in one
        // test needs a more specific wait of its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.snapshot().cards.size() > 0 || model.cardSearchFailed(); }));
    }

    testing::TemporaryDirectory folder;
    // Must stay below folder: members are initialized in declaration order and the path is built
    // from folder. Destruction runs in reverse, so the store goes before its directory.
    PreferenceStore defaults{folder / "defaults.json"};
    std::shared_ptr<testing::ScriptedCatalogBrowserRepository> repository =
        std::make_shared<testing::ScriptedCatalogBrowserRepository>();
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    std::vector<NavigationRoute> opened;
};

TEST_F(CatalogBrowserViewTest, TheThreePaginationBarsPageTheirLists)
{
    repository->edit([](catalogBrowserViewScript& script) {
        script.series.clear();
        script.sets.clear();
        // Thirty entries against pages of 25 give exactly two pages, with five entries on the
        // second. The counts of 5 and the offset of 25 below come from this.
        for (int index = 0; index < 30; ++index) {
            script.series.push_back(
                catalogBrowserViewSeries("s" + std::to_string(index), "Series " + std::to_string(index)));
            script.sets.push_back(catalogBrowserViewSet("t" + std::to_string(index), "s0"));
        }
        for (int index = 0; index < 30; ++index) {
            script.cards["card"].push_back(catalogBrowserViewCard("c" + std::to_string(index)));
        }
    });
    const auto view = makeView();
    auto& model = showLoaded(*view);
    // Remembered so that the later comparison can prove that paging sets and switching to series
    // caused no further read of the sets.
    const int setReads = repository->calls("sets");

    // The set list: the next page is sliced from what is loaded.
    ASSERT_NE(view->setsBar(), nullptr);
    EXPECT_EQ(view->seriesBar(), nullptr);
    view->setsBar()->model().goNext();
    EXPECT_EQ(model.paging().setsPage().pageIndex, 1);
    // Looked up after paging, since the page may have put a new collection in place of the one
    // shown before.
    auto* sets = shown<CatalogSetCollection>(*view);
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->grid()->count(), 5);

    // The series list pages the same way.
    model.controls().setBrowseKind(CatalogBrowseKind::series);
    model.applyControls();
    ASSERT_NE(view->seriesBar(), nullptr);
    // With 30 series in pages of 25 the last page has index 1, so goLast lands where goNext would.
    view->seriesBar()->model().goLast();
    EXPECT_EQ(model.paging().seriesPage().pageIndex, 1);
    auto* seriesList = shown<CatalogSeriesCollection>(*view);
    ASSERT_NE(seriesList, nullptr);
    EXPECT_EQ(seriesList->grid()->count(), 5);
    EXPECT_EQ(repository->calls("sets"), setReads);

    // Card results: the next page is read from the database.
    search(model, "card");
    ASSERT_NE(view->cardsBar(), nullptr);
    view->cardsBar()->model().goNext();
    // The first page holds 25 cards, so a size of 5 can only mean that the second page has
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.snapshot().cards.size() == 5; }));
    // Page index 1 times 25 cards per page gives the offset 25.
    EXPECT_EQ(repository->pageQueries().back().offset, 25);
    auto* cards = shown<CatalogCardResults>(*view);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->grid()->count(), 5);

    // A page size chosen in one bar applies to all three and is stored.
    view->cardsBar()->model().choosePageSize(50);
    EXPECT_EQ(model.paging().setsPage().pageSize, 50);
    EXPECT_EQ(model.paging().seriesPage().pageSize, 50);
    EXPECT_EQ(model.paging().cardsPage().pageSize, 50);
    // The size is stored asynchronously, while the three page windows change at once. The
    // assertion also guarantees that back() is not called on an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repository->persistedSizes().empty(); }));
    EXPECT_EQ(repository->persistedSizes().back(), 50);
}

TEST_F(CatalogBrowserViewTest, AFailedSeriesReadIsLoggedOnceShownAsAnErrorAndNotClaimedAsAnEmptyCatalog)
{
    // With no sets and an unreadable series list the page has nothing to show, which is the state
    // that could be mistaken for an empty catalog.
    repository->edit([](catalogBrowserViewScript& script) {
        script.sets.clear();
        script.failing = {"series"};
    });
    // Created before the view so that messages from the start-up load are captured.
    testing::CapturedLog log;
    const auto view = makeView();
    showLoaded(*view);

    int lines = 0;
    for (const auto& message : log.messages()) {
        // Searching backwards from position 0 can match only at the start, so this counts messages
        // that begin with the prefix and not those that mention it later.
        lines += message.rfind("user_action_failed", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(view->overlay(), nullptr);
    EXPECT_EQ(view->findChild<TzEmptyState*>(), nullptr);

    // Read successfully, the same empty lists are an empty catalog.
    repository->edit([](catalogBrowserViewScript& script) {
        script.failing.clear();
        script.series.clear();
    });
    // Runs the event loop until the reload has completed, so the overlay can be checked straight
    // away.
    QCoro::waitFor(view->model()->load());
    ASSERT_NE(view->overlay(), nullptr);
    // Here the overlay itself is the empty state. In the no-results case the empty state is a
    // child of a containing overlay and has to be searched for.
    auto* empty = qobject_cast<TzEmptyState*>(view->overlay());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), localizedText("catalog.empty"));
}

TEST_F(CatalogBrowserViewTest, NothingMatchingTheFiltersOffersToClearThem)
{
    const auto view = makeView();
    auto& model = showLoaded(*view);
    EXPECT_EQ(view->overlay(), nullptr);

    // The only 1999 set is b1, which belongs to sb, so no set satisfies both filter values.
    model.controls().setFilters({"Series A", 1999});
    model.applyControls();
    ASSERT_NE(view->overlay(), nullptr);
    EXPECT_EQ(view->overlay()->objectName(), "catalogBrowser.noResults");
    auto* state = view->overlay()->findChild<TzEmptyState*>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->detailText(), QString::fromUtf8("No results for “”."));
    // The list keeps its header and bar behind the state.
    EXPECT_NE(view->setsBar(), nullptr);

    // Uses the real button, and the checks follow without a wait because clearing the filters
    // takes effect within the click.
    view->overlay()->findChild<QPushButton*>("catalogBrowser.noResults.clearFilters")->click();
    EXPECT_EQ(model.controls().filters(), CatalogBrowserFilters{});
    EXPECT_EQ(view->overlay(), nullptr);
}

TEST_F(CatalogBrowserViewTest, ASeriesFilterWhoseSeriesIsGoneIsEmptied)
{
    const auto view = makeView();
    auto& model = showLoaded(*view);
    model.controls().setFilters({"Series B", std::nullopt});
    model.applyControls();

    // Only the series disappears; set b1 still refers to sb. The filter must therefore be dropped
    // because of the series list, even though a set of that series remains.
    repository->edit(
        [](catalogBrowserViewScript& script) { script.series = {catalogBrowserViewSeries("sa", "Series A")}; });
    QCoro::waitFor(model.load());
    EXPECT_EQ(model.controls().filters().seriesName, "");
}

TEST_F(CatalogBrowserViewTest, SeriesSetsAndCardsOpenTheirRoutes)
{
    repository->edit([](catalogBrowserViewScript& script) { script.cards["card"] = {catalogBrowserViewCard("c1")}; });
    const auto view = makeView();
    auto& model = showLoaded(*view);
    model.controls().setBrowseKind(CatalogBrowseKind::series);
    model.applyControls();
    ASSERT_FALSE(model.snapshot().series.empty());
    // Taken from the snapshot so that the test does not depend on the order in which series are
    // listed.
    const std::string firstSeries = model.snapshot().series.front().id.rawValue();
    auto* seriesLink = shown<CatalogSeriesCollection>(*view)->grid()->cellAt(0);
    ASSERT_NE(seriesLink, nullptr);
    static_cast<CatalogBrowserLink*>(seriesLink)->activate();

    model.controls().setBrowseKind(CatalogBrowseKind::sets);
    model.applyControls();
    // The default sort is by year with the newest first, so cell 0 is a1 from 2020 and not b1 from
    // 1999.
    static_cast<CatalogBrowserLink*>(shown<CatalogSetCollection>(*view)->grid()->cellAt(0))->activate();

    search(model, "card");
    auto* cardLink = qobject_cast<CatalogBrowserLink*>(shown<CatalogCardResults>(*view)->grid()->cellAt(0));
    ASSERT_NE(cardLink, nullptr);
    EXPECT_EQ(cardLink->accessibleDescription(), localizedText("sets.result_type_card"));
    // A real click checks the mouse path as well; the two links before it were activated directly.
    QTest::mouseClick(cardLink, Qt::LeftButton);

    // The set and card route types are the ones given in makeView, while the series type is
    // supplied by the page. Comparing the whole list also checks the order and that nothing opened
    // twice.
    const std::vector<NavigationRoute> expected{
        {"catalog.series", firstSeries}, {"test.set", "a1"}, {"test.card", "c1"}};
    EXPECT_EQ(opened, expected);
}

TEST_F(CatalogBrowserViewTest, GridTilesOfCardResultsNameTheirSet)
{
    // Both cards carry the same name, so only the set name tells their tiles apart.
    repository->edit([](catalogBrowserViewScript& script) {
        auto base = catalogBrowserViewCard("base1-27");
        base.name = "Farfetch'd";
        base.setName = "Base Set";
        auto scarlet = catalogBrowserViewCard("sv01-150");
        scarlet.name = "Farfetch'd";
        scarlet.setName = "Scarlet & Violet";
        script.cards["farfetch"] = {base, scarlet};
    });
    const auto view = makeView();
    auto& model = showLoaded(*view);
    // Chosen before the search so that the results are built as tiles, which the cast to
    // TzCardTile below requires.
    model.controls().setViewStyle(CollectionViewStyle::grid);
    search(model, "farfetch");
    auto* results = shown<CatalogCardResults>(*view);
    ASSERT_NE(results, nullptr);
    std::vector<std::string> setNames;
    for (int index = 0; index < results->grid()->count(); ++index) {
        auto* link = qobject_cast<CatalogBrowserLink*>(results->grid()->cellAt(index));
        auto* tile = link ? qobject_cast<TzCardTile*>(link->label()) : nullptr;
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->content().showsSetName);
        // A set name in the content is not enough: the region must also have been given height in
        // the tile.
        EXPECT_GT(tile->setNameRegion().height(), 0);
        setNames.push_back(tile->content().setName.value_or(""));
    }
    EXPECT_EQ(setNames, (std::vector<std::string>{"Base Set", "Scarlet & Violet"}));
}

// The section headers the page shows, top to bottom.
std::vector<const TzSectionHeader*> shownHeaders(const CatalogBrowserView& view)
{
    QCoreApplication::processEvents();
    // Forces pending layout work to finish, because the sort below relies on current positions.
    view.results()->layout()->activate();
    std::vector<const TzSectionHeader*> headers;
    for (const TzSectionHeader* header : view.results()->findChildren<TzSectionHeader*>()) {
        // Asks whether the header would show if the results widget did, which leaves out headers
        // inside hidden, replaced content.
        if (header->isVisibleTo(view.results())) {
            headers.push_back(header);
        }
    }
    // findChildren follows the object tree, not the screen. Headers can have different parents, so
    // their positions are mapped into the results widget before the y values are compared.
    std::sort(headers.begin(), headers.end(), [&](const TzSectionHeader* lhs, const TzSectionHeader* rhs) {
        return lhs->mapTo(view.results(), QPoint()).y() < rhs->mapTo(view.results(), QPoint()).y();
    });
    return headers;
}

std::vector<QString> titlesOf(const std::vector<const TzSectionHeader*>& headers)
{
    std::vector<QString> titles;
    for (const auto* header : headers) {
        titles.push_back(header->titleText());
    }
    return titles;
}

TEST_F(CatalogBrowserViewTest, ASearchNamingASetListsSetsAndSeriesAboveTheCardsWhoseOrderItNotes)
{
    // Moves the card into a scripted set so that a search finding it can also bring in set a1 and
    // its series.
    auto inSetA1 = catalogBrowserViewCard("c1");
    inSetA1.setID = SetID("a1");
    // Both queries return the same card, so a different section order can come only from what the
    // query names.
    repository->edit([&](catalogBrowserViewScript& script) {
        script.cards["card"] = {inSetA1};
        script.cards["Set a1"] = {inSetA1};
    });
    const auto view = makeView();
    auto& model = showLoaded(*view);
    const QString cards = localizedText("sets.result_cards");
    const QString sets = localizedText("sets.result_sets");
    const QString seriesTitle = localizedText("sets.result_series");

    // A card's name: the cards first, then the set and series
    // they bring in.
    search(model, "card");
    auto headers = shownHeaders(*view);
    EXPECT_EQ(titlesOf(headers), (std::vector<QString>{cards, sets, seriesTitle}));
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.front()->accessoryText(), QString::fromStdString(*model.cardOrderNote()));

    // A set's name: its set and series, then the cards.
    search(model, "Set a1");
    // Cards from the previous search can end the wait inside search, so this waits until the model
    // has recognized the query as a set's name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.searchNamesSetsOrSeries(); }));
    headers = shownHeaders(*view);
    EXPECT_EQ(titlesOf(headers), (std::vector<QString>{sets, seriesTitle, cards}));
    // The order note belongs to the cards section, which is no longer first, so the leading sets
    // header has none.
    EXPECT_FALSE(headers.front()->accessoryText().has_value());
}

TEST_F(CatalogBrowserViewTest, ASeriesPageListsItsSetsAndIsTitledWithTheSeriesOnceLoaded)
{
    // A stored preference for browsing series must not affect a series page: it still shows the
    // sets bar and offers no kind picker.
    defaults.setText("sets.browseKind", "series");
    const auto view = makeView(CatalogBrowserScope::series(SeriesID("sb")));
    EXPECT_EQ(view->objectName(), "seriesDetails.root");
    // The series name is known only after loading, so until then the page carries the general
    // title.
    EXPECT_EQ(view->navigationTitle(), localizedText("catalog.series"));
    showLoaded(*view);
    EXPECT_EQ(view->navigationTitle(), "Series B");
    EXPECT_EQ(view->windowTitle(), "Series B");
    EXPECT_NE(view->setsBar(), nullptr);
    EXPECT_EQ(view->toolbar()->browseKindPicker(), nullptr);
    EXPECT_EQ(view->toolbar()->searchField()->searchField().field()->placeholderText(),
              localizedText("sets.search_in_series"));
    // The scope already fixes the series, so that filter is disabled, while sorting by series
    // stays in the sort menu.
    EXPECT_FALSE(view->toolbar()->filterMenu()->findChild<QMenu*>("catalogBrowser.filterSeries")->isEnabled());
    const auto* sorts = view->toolbar()->sortMenu()->findChild<QMenu*>("catalogBrowser.sortPicker");
    EXPECT_NE(actionTitled(const_cast<QMenu*>(sorts), localizedText("sets.sort_series")), nullptr);
}

TEST_F(CatalogBrowserViewTest, ListHeadersShowAndChangeTheSort)
{
    const auto view = makeView();
    auto& model = showLoaded(*view);
    view->toolbar()->listButton()->click();
    auto* sets = shown<CatalogSetCollection>(*view);
    ASSERT_NE(sets, nullptr);
    ASSERT_NE(sets->header(), nullptr);
    EXPECT_EQ(sets->header()->cell(CatalogSetSort::yearPublished)->chevron(), "chevron.down");

    // Choosing a new column starts ascending, although the year column before it was descending.
    sets->header()->cell(CatalogSetSort::cardCount)->click();
    EXPECT_EQ(model.controls().setSort(), CatalogSetSort::cardCount);
    EXPECT_TRUE(model.controls().setAscending());
    // The sort change may have replaced the collection, so the earlier pointer is no longer used
    // and the header is read from the one now shown.
    auto* rebuilt = shown<CatalogSetCollection>(*view);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->header()->cell(CatalogSetSort::cardCount)->chevron(), "chevron.up");
    // Only the sorted column has a chevron; the others return an empty optional.
    EXPECT_FALSE(rebuilt->header()->cell(CatalogSetSort::yearPublished)->chevron());
}

TEST_F(CatalogBrowserViewTest, SetActionsAndTheEditButtonOnlyWhileSetEditingIsOffered)
{
    // The first pass supplies no editing service and the second one that is available, so the edit
    // button and the actions must appear and vanish together.
    for (const bool available : {false, true}) {
        const auto view =
            makeView(CatalogBrowserScope::catalog(), available ? std::make_shared<AvailableSetEditing>() : nullptr);
        auto& model = showLoaded(*view);
        EXPECT_EQ(shown<CatalogSetCollection>(*view)->findChild<CatalogSetEditButton*>() != nullptr, available);

        auto plain = catalogBrowserViewSet("x", "sa");
        auto overridden = plain;
        // A local logo path is what adds the removal action: three actions without it, four with
        // it, and none in either case while editing is unavailable.
        overridden.localLogoRelativePath = "Images/CatalogArtwork/Sets/x/logo.png";
        QObject owner;
        const std::vector<std::string> base{"sets.edit_set", "sets.resync_from_tcgdex", "sets.replace_image"};
        auto withRemoval = base;
        withRemoval.push_back("sets.remove_local_image");
        EXPECT_EQ(actionNames(CatalogSetCollection::setActions(model, plain, nullptr, &owner)),
                  available ? base : std::vector<std::string>{});
        EXPECT_EQ(actionNames(CatalogSetCollection::setActions(model, overridden, nullptr, &owner)),
                  available ? withRemoval : std::vector<std::string>{});
    }
}

TEST_F(CatalogBrowserViewTest, ToolbarSubmissionsSearchOnlyForANewTrimmedText)
{
    const auto view = makeView();
    auto& model = showLoaded(*view);
    auto& field = view->toolbar()->searchField()->searchField();
    const auto submit = [&](const QString& text) {
        field.field()->setText(text);
        // QLineEdit emits textEdited only for user input, not for setText, so the signal is sent
        // by hand to imitate typing.
        emit field.field()->textEdited(text);
        field.submit();
    };

    submit("pika");
    EXPECT_EQ(model.controls().appliedSearchQuery(), "pika");
    const auto generation = model.searchGeneration();
    // Trimmed, this is "pika" again, which is already applied, so the search generation must not
    // move.
    submit("  pika \n");
    EXPECT_EQ(model.searchGeneration(), generation);
    // Blanks trim to nothing, which differs from "pika". Clearing therefore counts as a new text
    // and raises the generation.
    submit("   ");
    EXPECT_EQ(model.controls().appliedSearchQuery(), "");
    EXPECT_GT(model.searchGeneration(), generation);
}

TEST_F(CatalogBrowserViewTest, ToolbarControlsApplyOnlyRealChangesButTheViewButtonsAlwaysApply)
{
    const auto view = makeView();
    auto& model = showLoaded(*view);
    auto* toolbar = view->toolbar();
    // Puts the set list on page index 2 so that a return to index 0 reveals that controls were
    // applied. The total of 100 makes that index a real page; the fixture's two sets would fill
    // only one.
    const auto movedSetsPage = [&] {
        auto window = model.paging().setsPage();
        window.totalCount = 100;
        window.pageIndex = 2;
        model.paging().setSetsPage(window);
    };

    struct Case {
        const char* name;
        std::function<void()> act;
        bool applies;
    };
    // The cases run in order on one model. The last one leaves the 1999 filter set, and the checks
    // after the loop depend on that.
    const std::vector<Case> cases{
        {"current sort",
         [&] { actionTitled(toolbar->sortMenu()->findChild<QMenu*>(), localizedText("sets.sort_year"))->trigger(); },
         false},
        {"current year",
         [&] {
             // All years is already the choice, so triggering it changes nothing and must leave
             // the page index alone.
             actionTitled(toolbar->filterMenu()->findChild<QMenu*>("catalogBrowser.filterYear"),
                          localizedText("sets.filter_all_years"))
                 ->trigger();
         },
         false},
        {"current kind", [&] { toolbar->browseKindButton(static_cast<int>(CatalogBrowseKind::sets))->click(); }, false},
        {"shown grid", [&] { toolbar->gridButton()->click(); }, true},
        {"other year",
         [&] {
             // The menu offers 1999 because set b1 was released that year.
             actionTitled(toolbar->filterMenu()->findChild<QMenu*>("catalogBrowser.filterYear"), "1999")->trigger();
         },
         true},
    };
    for (const auto& entry : cases) {
        // Repeated for each case, since a case that applies has sent the list back to the first
        // page.
        movedSetsPage();
        entry.act();
        EXPECT_EQ(model.paging().setsPage().pageIndex == 0, entry.applies) << entry.name;
    }
    EXPECT_EQ(model.controls().filters().year, 1999);
    EXPECT_TRUE(toolbar->filterMenu()->findChild<QAction*>("catalogBrowser.clearFilters")->isEnabled());
    toolbar->filterMenu()->findChild<QAction*>("catalogBrowser.clearFilters")->trigger();
    // The action is enabled only while a filter is set, so triggering it disables it.
    EXPECT_FALSE(toolbar->filterMenu()->findChild<QAction*>("catalogBrowser.clearFilters")->isEnabled());
}

TEST_F(CatalogBrowserViewTest, ShowingThePageAgainReloadsTheSameModelAndANarrowToolbarStacksItsRows)
{
    const auto view = makeView();
    auto& model = showLoaded(*view);
    // Reads of the settings serve as the count of loads.
    const int loads = repository->calls("settings");
    view->hide();
    view->show();
    // The count must be part of the condition: right after show the model may not be loading yet,
    // and checking that alone could end the wait too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls("settings") == loads + 1 && !model.isLoading(); }));
    EXPECT_EQ(view->model(), &model);

    EXPECT_TRUE(view->toolbar()->isSingleRow());
    view->resize(420, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->toolbar()->isSingleRow());
    // The stacked rows are placed once the toolbar's layout request has been handled.
    const auto searchAboveFilters = [&] {
        // The filter button may be nested deeper than the search field, so its position is mapped
        // into the toolbar to compare both in the same coordinates.
        return view->toolbar()->searchField()->geometry().bottom() <
               view->toolbar()->filterMenuButton()->mapTo(view->toolbar(), QPoint(0, 0)).y();
    };
    EXPECT_TRUE(QTest::qWaitFor(searchAboveFilters));
}

TEST_F(CatalogBrowserViewTest, WithoutServicesThePageShowsOnlyItsTitle)
{
    // An empty environment yields neither model nor toolbar, yet the title and object name are
    // still set from the scope.
    CatalogBrowserView view({}, CatalogBrowserScope::catalog());
    view.show();
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_EQ(view.toolbar(), nullptr);
    EXPECT_EQ(view.windowTitle(), localizedText("catalog.sets"));
    EXPECT_EQ(view.objectName(), "catalog.root");
}

} // namespace
} // namespace tessavane

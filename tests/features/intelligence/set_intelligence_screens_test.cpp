/*
 * Runs the missing cards, checklist, set list and series screens against a fixture database and
 * drives them with clicks, key events and their pagination models. Reads finish in the background,
 * so tests wait until the row count and the page total agree before they check or click. The first
 * group of tests passes a recording context and looks at what would have been opened; the second
 * builds its pages through the navigation registry and looks at the routes on a shared path. After
 * a change in the database, a test posts a notification or shows the page again to have it read
 * anew.
 */
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "features/catalog/series_detail_view.h"
#include "features/catalog/set_list_pages.h"
#include "features/catalog/set_list_view.h"
#include "features/catalog_browser/catalog_collections.h"
#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/intelligence/missing_cards_view.h"
#include "features/intelligence/missing_cards_view_model.h"
#include "features/intelligence/set_checklist_view.h"
#include "features/intelligence/set_checklist_view_model.h"
#include "features/intelligence/set_intelligence_fixture.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "services/catalog_browser/catalog_browser_repository.h"
#include "support/test_environment.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

const SetID screensSixtySet("set.test.sixty");

// Keeps the event loop running while it polls, so results sent to the main thread can arrive
// between two checks. A timeout after ten seconds only returns false, so callers wrap the call in
// ASSERT_TRUE.
bool screensEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// A row made with the page's rows takes its size in a later layout pass; a click before it lands outside the row.
bool clickOnceLaidOut(QWidget* row)
{
    if (!screensEventually([row] { return !row->size().isEmpty(); })) {
        return false;
    }
    QTest::mouseClick(row, Qt::LeftButton);
    return true;
}

class SetIntelligenceScreensTest : public ::testing::Test {
protected:
    // Pages that are locals of the test body are gone by now, while the fixture still exists. The
    // pool is drained first and the events are processed second; the other way round, a read that
    // finished late would leave its events undelivered.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // The callbacks only append to opened and checklist, so no page is really navigated to. They
    // hold this, which works because the pages that receive the context are locals of the test
    // body and go before these vectors.
    CatalogNavigationContext recording()
    {
        CatalogNavigationContext context;
        context.owned = true;
        context.client.open = [this](const CatalogBrowserDestination& destination) { opened.push_back(destination); };
        context.client.openChecklist = [this](const ChecklistRoute& route) { checklist.push_back(route); };
        return context;
    }

    template <typename Page> void shown(Page& page)
    {
        // The fixed size gives every page the same room for its rows. The ASSERT below leaves only
        // this helper when it fails, so the test body itself carries on to its own waits.
        page.resize(1000, 900);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // Rows, then the page size, arrive from the screen's reads.
    static bool loaded(const SetChecklistView& page, std::size_t rows)
    {
        // The model may still be null, so it is tested first. Comparing the rows alone would be
        // too early, because the page total is set in a separate step.
        return page.model() && page.model()->rows().size() == rows &&
               page.model()->page().totalCount == static_cast<std::int64_t>(rows);
    }

    static bool loaded(const MissingCardsView& page, std::size_t rows)
    {
        // The set name is awaited as well, since the tests compare headers that contain it, such
        // as "Sixty · 59 missing".
        return page.model() && page.model()->rows().size() == rows &&
               page.model()->page().totalCount == static_cast<std::int64_t>(rows) && !page.model()->setName().empty();
    }

    testing::SetIntelligenceFixture fixture;
    std::vector<CatalogBrowserDestination> opened;
    std::vector<ChecklistRoute> checklist;
};

TEST_F(SetIntelligenceScreensTest, AFreshMissingCardsScreenListsMissingCardsByNumberAndOpensThem)
{
    // One owned card out of 60 leaves 59 missing. Card 2 is left out of the list, so the second
    // row is card 3.
    fixture.own("card.test.sixty-2");
    MissingCardsView page(screensSixtySet, fixture.services(), recording());
    shown(page);
    ASSERT_TRUE(screensEventually([&] { return loaded(page, 59); }));
    EXPECT_EQ(page.header()->text(), QStringLiteral("Sixty · 59 missing"));
    EXPECT_EQ(page.model()->filter().scope, MissingCardScope::missing);
    // The page shows rows for the current page only: 25 of the 59 that the model holds.
    ASSERT_EQ(page.rows().size(), 25U);
    EXPECT_EQ(page.rows()[0]->objectName(), QStringLiteral("analytics.missing.card.card.test.sixty-1"));
    EXPECT_EQ(page.rows()[1]->objectName(), QStringLiteral("analytics.missing.card.card.test.sixty-3"));
    // The fixture's cards fill in just the number on this line, so nothing follows the separator.
    // They have no price snapshots either, hence no price line at all.
    EXPECT_EQ(page.rows()[0]->detailLine()->text(), QStringLiteral("1 · "));
    EXPECT_EQ(page.rows()[0]->priceLine(), nullptr);
    EXPECT_FALSE(page.paginationBar()->isHidden());
    EXPECT_TRUE(page.errorLine()->isHidden());

    ASSERT_TRUE(clickOnceLaidOut(page.rows()[1]));
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), CatalogBrowserDestination::card(CardID("card.test.sixty-3")));
    EXPECT_EQ(page.model()->navigation().openedCardID, CardID("card.test.sixty-3"));

    // A copy added elsewhere drops the card from the list and closes it, keeping the page.
    page.paginationBar()->model().goNext();
    fixture.own("card.test.sixty-3");
    fixture.notifications.post(NotificationName::collectionDidChange);
    // With cards 2 and 3 owned, 58 are left. At 25 per page that still makes three pages, so index
    // 1 stays in range and can be kept.
    ASSERT_TRUE(screensEventually([&] { return loaded(page, 58); }));
    EXPECT_EQ(page.model()->page().pageIndex, 1);
    EXPECT_FALSE(page.model()->navigation().openedCardID);
}

TEST_F(SetIntelligenceScreensTest, TheMissingCardsMenuFiltersFromTheFirstPageAndHidesTheDirectionForValueSorts)
{
    MissingCardsView page(screensSixtySet, fixture.services(), recording());
    shown(page);
    ASSERT_TRUE(screensEventually([&] { return loaded(page, 60); }));
    EXPECT_TRUE(page.ascendingAction()->isVisible());

    // Names are compared as text, so descending order starts with "Card 9", ahead of "Card 60". A
    // new sort takes effect at once, so the rows are checked without waiting.
    page.chooseSort(MissingCardSort::name);
    page.chooseAscending(false);
    EXPECT_EQ(page.rows()[0]->cardID(), CardID("card.test.sixty-9"));
    // A value sort carries its direction in its own name, so the direction action has nothing to
    // control and hides. The earlier choice is kept meanwhile: back on the collector number, the
    // action is visible and still unchecked.
    page.chooseSort(MissingCardSort::estimatedValueDescending);
    EXPECT_FALSE(page.ascendingAction()->isVisible());
    page.chooseSort(MissingCardSort::collectorNumber);
    EXPECT_TRUE(page.ascendingAction()->isVisible());
    EXPECT_FALSE(page.ascendingAction()->isChecked());
    // Back to ascending, so that card 1 leads the list in the checks below.
    page.chooseAscending(true);

    // Sixty cards at 25 per page give the indexes 0 to 2. Starting from the last page shows that a
    // filter goes back to the first; the 50 core cards fill only two pages, so index 2 would no
    // longer exist.
    page.paginationBar()->model().goLast();
    EXPECT_EQ(page.model()->page().pageIndex, 2);
    page.chooseCoreOnly(true);
    ASSERT_TRUE(screensEventually([&] { return loaded(page, 50); }));
    EXPECT_EQ(page.model()->page().pageIndex, 0);
    EXPECT_TRUE(page.rows().front()->cardID() == CardID("card.test.sixty-1"));
    page.paginationBar()->model().choosePageSize(50);
    EXPECT_EQ(page.rows().size(), 50U);
    // The rows follow the new size immediately, but the stored setting may be written later, so it
    // is polled.
    ASSERT_TRUE(screensEventually([&] { return fixture.repository->settings()->load().itemsPerPage == 50; }));

    // Nothing is owned in this test, so this scope is empty. The header counts the listed rows
    // whatever the scope is, and so reads 0 although all 60 cards are missing.
    page.chooseScope(MissingCardScope::owned);
    ASSERT_TRUE(screensEventually([&] { return loaded(page, 0); }));
    EXPECT_EQ(page.header()->text(), QStringLiteral("Sixty · 0 missing"));
    EXPECT_TRUE(page.rows().empty());
    EXPECT_TRUE(page.paginationBar()->isHidden());
}

TEST_F(SetIntelligenceScreensTest, MissingCardsShowTheGenericErrorOrNothingWithoutServices)
{
    // Without this table the list cannot be read, while the set's name still can: the header keeps
    // "Sixty" with a count of 0 beside the error.
    fixture.db().execute("DROP TABLE wishlist_items;");
    MissingCardsView failing(screensSixtySet, fixture.services(), recording());
    shown(failing);
    ASSERT_TRUE(screensEventually([&] { return failing.model() && failing.model()->errorText(); }));
    EXPECT_FALSE(failing.errorLine()->isHidden());
    EXPECT_EQ(failing.errorLine()->text().toStdString(), L10n::text("error.generic"));
    EXPECT_EQ(failing.header()->text(), QStringLiteral("Sixty · 0 missing"));

    // Without services the page never gets a model, so its accessors and the filter call have to
    // cope with a null one.
    MissingCardsView bare(screensSixtySet, std::nullopt, recording());
    shown(bare);
    bare.chooseCoreOnly(true);
    EXPECT_EQ(bare.model(), nullptr);
    EXPECT_TRUE(bare.rows().empty());
    EXPECT_FALSE(bare.ascendingAction()->isVisible());
}

TEST_F(SetIntelligenceScreensTest, TheChecklistPagesByTheStoredSizeAndOpensRowsByDoubleClickOrReturn)
{
    // Stored before the page is made, so that its first load finds it. Sixty rows at 50 per page
    // make one page of 50 and one of 10.
    fixture.storePageSize(50);
    fixture.own("card.test.sixty-3");
    SetChecklistView page(screensSixtySet, CompletionMode::full, fixture.services(), recording());
    shown(page);
    ASSERT_TRUE(screensEventually([&] { return loaded(page, 60); }));
    EXPECT_EQ(page.model()->page().pageCount(), 2);
    EXPECT_EQ(page.list()->count(), 50);
    EXPECT_FALSE(page.paginationBar()->isHidden());
    // Rows count from zero, so row 2 is card 3, the owned one, and row 0 is card 1, which is not
    // owned.
    EXPECT_EQ(SetChecklistView::markText(page.row(2)), QStringLiteral("\u2713"));
    EXPECT_EQ(SetChecklistView::markText(page.row(0)), QStringLiteral("\u25A1"));
    EXPECT_EQ(SetChecklistView::lineText(page.row(0)), QStringLiteral("1 Card 1"));

    // An item view receives its mouse events on the viewport, and visualItemRect answers in
    // viewport coordinates, so the click is sent there and not to the list itself.
    const auto doubleClick = [&](int position) {
        const QRect area = page.list()->visualItemRect(page.list()->item(position));
        QTest::mouseDClick(page.list()->viewport(), Qt::LeftButton, Qt::NoModifier, area.center());
    };
    doubleClick(2);
    doubleClick(0);
    // An owned card leads to its copies and a missing one to its catalog page. The comparison also
    // fixes the order, card 3 before card 1.
    const std::vector<ChecklistRoute> expected{ChecklistRoute::ownedCopies(CardID("card.test.sixty-3")),
                                               ChecklistRoute::catalog(CardID("card.test.sixty-1"))};
    EXPECT_EQ(checklist, expected);

    // Return opens the selected row from another page; without a selection it goes on to other handlers.
    page.list()->item(2)->setSelected(true);
    page.paginationBar()->model().goNext();
    // This page holds cards 51 to 60, so card 3 has no item in the list any more. Return must find
    // it through the selection kept in the model.
    EXPECT_EQ(page.list()->count(), 10);
    // The record and the row left open by the double clicks are both reset, so the route checked
    // below can only come from the Return key.
    checklist.clear();
    page.model()->clearOpened();
    // Sending an event of its own lets the test read afterwards whether the list accepted it,
    // which QTest::keyClick would not reveal.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page.list(), &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(checklist, std::vector<ChecklistRoute>{ChecklistRoute::ownedCopies(CardID("card.test.sixty-3"))});

    page.model()->setSelectedID(std::nullopt);
    QKeyEvent ignored(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page.list(), &ignored);
    EXPECT_FALSE(ignored.isAccepted());
}

TEST_F(SetIntelligenceScreensTest, MasterChecklistRowsShowTheirVariantAndAFailedReadTheGenericError)
{
    // Master mode lists variants and not cards: only card 1 gets any, two of them, so a set of 60
    // cards yields 2 rows.
    fixture.db().execute("INSERT INTO card_variants (id, card_id, provider_variant_key, display_name, created_at) "
                         "VALUES ('v-holo', 'card.test.sixty-1', 'holo', 'Holo', '2024-01-01'), "
                         "('v-normal', 'card.test.sixty-1', 'normal', 'Normal', '2024-01-01');");
    SetChecklistView page(screensSixtySet, CompletionMode::master, fixture.services(), recording());
    shown(page);
    ASSERT_TRUE(screensEventually([&] { return loaded(page, 2); }));
    // The row identifier is the card's and the variant's joined by a hyphen: "card.test.sixty-1"
    // and "v-holo".
    EXPECT_EQ(page.row(0).id, "card.test.sixty-1-v-holo");
    // Collects the labels at any depth of the row, so the check does not depend on how the row is
    // laid out.
    const auto texts = [](QWidget* row) {
        QStringList shown;
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            shown << label->text();
        }
        return shown;
    };
    EXPECT_TRUE(texts(page.list()->itemWidget(page.list()->item(0))).contains(QStringLiteral("Holo")));
    EXPECT_TRUE(page.errorLine()->isHidden());

    // No notification is posted here. Hiding and showing the page is what makes it read again, now
    // without a table it needs; the two rows from the first read must then disappear.
    fixture.db().execute("DROP TABLE master_set_profile_rules;");
    page.hide();
    page.show();
    ASSERT_TRUE(screensEventually([&] { return page.model()->errorText().has_value(); }));
    EXPECT_EQ(page.errorLine()->text().toStdString(), L10n::text("error.generic"));
    EXPECT_EQ(page.list()->count(), 0);
    EXPECT_TRUE(page.paginationBar()->isHidden());
}

// The catalog destinations of the set pages, through the window's navigation owner.
class SetListDestinationsTest : public SetIntelligenceScreensTest {
protected:
    // The body runs once every member below is built, so the path, the registry, the search store
    // and the preferences can be handed over. The lambda makes plain widgets; if a tested route
    // ended up with one of those, the cast in open would fail the test.
    SetListDestinationsTest()
    {
        SetListPageServices services;
        services.browser.repository =
            std::make_shared<FacadeCatalogBrowserRepository>(FacadeCatalogBrowserRepository::Sources{
                fixture.repository->catalog(), search, fixture.repository->settings(), nullptr});
        services.browser.defaults = &defaults;
        services.intelligence = fixture.services();
        registerCatalogNavigation(
            registry, path,
            [](const NavigationRoute&, const QString&, QWidget* parent) -> QWidget* { return new QWidget(parent); }, {},
            {}, setListCatalogPages(std::move(services)));
    }

    // The page is owned as a QWidget until the cast has succeeded, so a page of the wrong type is
    // still deleted. release comes before the typed pointer takes over, so there are never two
    // owners. A mismatch is recorded here, and the null result lets the caller's ASSERT stop the
    // test.
    template <typename Page> std::unique_ptr<Page> open(const NavigationRoute& route)
    {
        std::unique_ptr<QWidget> page(registry.makePage(route, nullptr));
        auto* typed = qobject_cast<Page*>(page.get());
        EXPECT_NE(typed, nullptr) << route.type;
        if (!typed) {
            return nullptr;
        }
        page.release();
        return std::unique_ptr<Page>(typed);
    }

    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    std::shared_ptr<CatalogStore> search = std::make_shared<CatalogStore>(fixture.db());
    NavigationPath path;
    NavigationPageRegistry registry;
};

TEST_F(SetListDestinationsTest, TheSetListAndASeriesPageOpenTheirSetsOnThePath)
{
    const auto list = open<SetListView>(WishlistTrackedDestination::browseSets().route());
    ASSERT_NE(list, nullptr);
    shown(*list);
    ASSERT_TRUE(screensEventually([&] { return list->model() && !list->model()->isLoading(); }));
    auto* sets = list->findChild<CatalogSetCollection*>();
    ASSERT_NE(sets, nullptr);
    ASSERT_FALSE(list->model()->snapshot().sets.empty());
    // A copy, so the identifier stays valid even if the model replaces its snapshot later.
    const SetID first = list->model()->snapshot().sets.front().id;
    // Gives queued layout and update events a turn before the first cell is used.
    QCoreApplication::processEvents();
    // The cast requires the grid's cells to be links. Cell 0 is expected to stand for the first
    // set of the snapshot, which the route on the path confirms.
    static_cast<CatalogBrowserLink*>(sets->grid()->cellAt(0))->activate();
    ASSERT_EQ(path.count(), 1);
    EXPECT_EQ(*path.top(), CatalogBrowserDestination::set(first).route());

    const auto series = open<SeriesDetailView>(CatalogBrowserDestination::series(SeriesID("series.tcgdex.sv")).route());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->scope(), CatalogBrowserScope::series(SeriesID("series.tcgdex.sv")));
    shown(*series);
    ASSERT_TRUE(screensEventually([&] { return series->model() && !series->model()->isLoading(); }));
    for (const ExpansionSet& set : series->model()->snapshot().sets) {
        EXPECT_EQ(set.seriesID, SeriesID("series.tcgdex.sv"));
    }
}

TEST_F(SetListDestinationsTest, MissingCardsAndTheChecklistOpenForTheirSetAndMode)
{
    const auto missing = open<MissingCardsView>(MoreOwnedDestination::missingCards(screensSixtySet).route());
    ASSERT_NE(missing, nullptr);
    shown(*missing);
    ASSERT_TRUE(screensEventually([&] { return loaded(*missing, 60); }));
    ASSERT_TRUE(clickOnceLaidOut(missing->rows()[0]));
    ASSERT_EQ(path.count(), 1);
    EXPECT_EQ(*path.top(), CatalogBrowserDestination::card(CardID("card.test.sixty-1")).route());
    // Owning the open card drops it from the list, which closes its page.
    fixture.own("card.test.sixty-1");
    fixture.notifications.post(NotificationName::collectionDidChange);
    ASSERT_TRUE(screensEventually([&] { return loaded(*missing, 59); }));
    EXPECT_EQ(path.count(), 0);

    // Core mode lists cards 1 to 50. Card 1 became owned in the step above, so its double click
    // leads to the owned copies and not to the catalog page.
    const auto checklistPage =
        open<SetChecklistView>(SetChecklistDestination{screensSixtySet, CompletionMode::core}.route());
    ASSERT_NE(checklistPage, nullptr);
    EXPECT_EQ(checklistPage->mode(), CompletionMode::core);
    shown(*checklistPage);
    ASSERT_TRUE(screensEventually([&] { return loaded(*checklistPage, 50); }));
    const QRect area = checklistPage->list()->visualItemRect(checklistPage->list()->item(0));
    QTest::mouseDClick(checklistPage->list()->viewport(), Qt::LeftButton, Qt::NoModifier, area.center());
    // The path was empty again before this, so a count of 1 means that the double click pushed
    // exactly one route.
    ASSERT_EQ(path.count(), 1);
    EXPECT_EQ(*path.top(), ChecklistRoute::ownedCopies(CardID("card.test.sixty-1")).route());
}

} // namespace
} // namespace tessavane

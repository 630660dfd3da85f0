/*
 * Shows the whole collection page in a window over a scripted repository and drives it with
 * clicks, keys, notifications and workspace changes. The page is usually made by makeShownPage,
 * which waits for the first load and gives the window the focus. A test then acts on the page or
 * its model and looks at the widgets, the repository's recorded writes, the questions put to the
 * confirmation, and the session and menu titles that the workspace passes on. Writes and reloads
 * end later than the call that starts them, so their results are awaited by polling.
 */
#include "desktop/desktop_commands.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_area.h"
#include "features/collection/desktop_collection_filter_popover.h"
#include "features/collection/desktop_collection_grid.h"
#include "features/collection/desktop_collection_grid_tile.h"
#include "features/collection/desktop_collection_inspector.h"
#include "features/collection/desktop_collection_list.h"
#include "features/collection/desktop_collection_search_field.h"
#include "features/collection/desktop_collection_table.h"
#include "features/collection/desktop_collection_toolbar.h"
#include "features/collection/desktop_collection_types_popover.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_collection_workspace.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "support/answering_confirming.h"
#include "support/manual_timer_source.h"
#include "support/started_work.h"
#include "support/test_environment.h"
#include "ui/accessibility/focus_ring_indicator.h"
#include "ui/components/user_confirming.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::numberedRecords;
using testing::ScriptedDesktopCollectionRepository;

// Holds what a page needs to run, and keeps it alive for longer than the page a test creates. The
// repository, the confirmation and the notification center stay reachable, so tests can change
// answers and read what was recorded.
class DesktopCollectionWorkspaceTest : public ::testing::Test {
protected:
    // Thirty records at 25 per page give two pages of 25 and 5 rows, the numbers the tests below
    // count on. The members are already constructed when this body runs, so the repository can be
    // used here.
    DesktopCollectionWorkspaceTest()
    {
        repository->edit([](auto& script) {
            script.records = numberedRecords(30);
            script.settings.itemsPerPage = 25;
        });
    }

    // Returns a page that has loaded, is the active window and has the focus on itself. Key events
    // depend on the last two, since they go to whichever widget has the focus.
    std::unique_ptr<DesktopCollectionWorkspace> makeShownPage()
    {
        DesktopCollectionPageServices services{repository, &store, nullptr, std::nullopt, confirmation};
        // The page listens to the fixture's own center, so a refresh posted there reaches it
        // without going through the shared one.
        services.notifications = &notifications;
        auto page = std::make_unique<DesktopCollectionWorkspace>(workspace, services);
        // The spy must exist before the page is shown, because showing it starts the load.
        QSignalSpy loaded(page.get(), &DesktopCollectionWorkspace::loadFinished);
        page->resize(1100, 700);
        page->show();
        // Showing the window can already run the load to its end.
        EXPECT_TRUE(!loaded.isEmpty() || loaded.wait());
        // The window has to be active before the focus is set, or the activation would afterwards
        // move the focus to the search field.
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        // Activation focuses the first field, the search field; the tests start from the collection.
        page->setFocus();
        return page;
    }
    // Leaves exactly the given ids selected. The command modifier toggles, so the selection is
    // cleared first; otherwise an id already selected would be taken out. For the same reason an
    // id listed twice would end up unselected.
    void selectItems(DesktopCollectionViewModel& model, std::initializer_list<const char*> ids)
    {
        model.selection().clearSelectionForSearchFocus();
        for (const char* id : ids) {
            model.selection().select(CollectionItemID(id), {.command = true});
        }
    }

    // The order of these members matters: the store writes into the folder and the workspace uses
    // the store. Members are destroyed in reverse, so each goes before the one it depends on.
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::collection, store, std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<ScriptedDesktopCollectionRepository> repository =
        std::make_shared<ScriptedDesktopCollectionRepository>();
    // Tests set the answer beforehand and read the questions from asked afterwards, so no dialog
    // has to be operated.
    std::shared_ptr<testing::AnsweringConfirming> confirmation = std::make_shared<testing::AnsweringConfirming>();
    NotificationCenter notifications;
};

TEST_F(DesktopCollectionWorkspaceTest, WithoutServicesThePlaceholderStaysAndNoSessionIsPublished)
{
    // Without services the page has no model: the loading placeholder stays in view, the workspace
    // gets no session, and the collection width is given as 720.
    DesktopCollectionWorkspace page(workspace, std::nullopt);
    page.show();

    EXPECT_EQ(page.model(), nullptr);
    EXPECT_EQ(page.windowTitle(), "Collection");
    auto* placeholder = page.findChild<QWidget*>("collection.loading");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(workspace.collectionSession(), nullptr);
    EXPECT_DOUBLE_EQ(page.collectionWidth(), 720);

    NotificationCenter::shared().post(NotificationName::desktopRefresh);
    testing::settleStartedWork();
    EXPECT_EQ(repository->calls().size(), 0U);
}

TEST_F(DesktopCollectionWorkspaceTest, EveryTabStopShowsItsFocusAndAClickShowsNone)
{
    ThemeController::instance();
    const auto page = makeShownPage();
    QWidget* firstStop = nullptr;
    for (int stop = 0; stop < 4; ++stop) {
        // The key goes to the widget that has the focus, or to the page when none has it, so the
        // loop walks the tab order as a user would.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << stop;
        firstStop = firstStop ? firstStop : focused;
        EXPECT_EQ(FocusRingIndicator::markedWidget(), focused) << stop;
        // The ring is a direct child of the focused widget and has to cover it exactly. Searching
        // direct children only keeps the ring of some nested widget from being taken for it.
        auto* ring = focused->findChild<QWidget*>("focusRing", Qt::FindDirectChildrenOnly);
        ASSERT_NE(ring, nullptr) << stop;
        EXPECT_TRUE(ring->isVisible()) << stop;
        EXPECT_EQ(ring->geometry(), focused->rect()) << stop;
    }
    // After four steps the focus must have left the first stop, or the click below would move no
    // focus and prove nothing.
    ASSERT_NE(firstStop, QApplication::focusWidget());
    // Focus gained by mouse leaves no widget marked, although the clicked one does have the focus.
    QTest::mouseClick(firstStop, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(QApplication::focusWidget(), firstStop);
    EXPECT_EQ(FocusRingIndicator::markedWidget(), nullptr);
}

TEST_F(DesktopCollectionWorkspaceTest, TheAddSheetsViewCardShowsTheCardPageThePageIsGiven)
{
    testing::CollectionItemModelFixture items;
    std::vector<std::pair<CardID, CardDetailOrigin>> built;
    DesktopCollectionPageServices services{repository,
                                           &store,
                                           nullptr,
                                           items.services(),
                                           confirmation,
                                           [&](const CardID& card, CardDetailOrigin origin, QWidget* parent) {
                                               // Records what the page asks for and returns a bare
                                               // widget, so the test needs no real card page. The
                                               // widget is owned by the parent it is given.
                                               built.emplace_back(card, origin);
                                               return new QWidget(parent);
                                           }};
    DesktopCollectionWorkspace page(workspace, services);
    QSignalSpy loaded(&page, &DesktopCollectionWorkspace::loadFinished);
    page.resize(1100, 700);
    page.show();
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait());

    page.model()->sheets().setShowAdd(items.card(testing::CatalogFixtureKeys::mrMime));
    QWidget* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The sheet is a window of its own, so it is looked for among the top-level widgets, by
        // name and only once it is visible.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("addToCollection.sheet") && top->isVisible()) {
                sheet = top;
            }
        }
        return sheet != nullptr;
    }));
    auto* add = sheet->findChild<QPushButton*>("addToCollection.add");
    // A click on a disabled button does nothing, so the test waits until the sheet allows adding.
    // The button that views the card is likewise awaited, as it appears after the add.
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }));
    add->click();
    auto* viewCard = sheet->findChild<QPushButton*>("addToCollection.viewCard");
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewCard->isVisible(); }));
    viewCard->click();
    ASSERT_EQ(built.size(), 1U);
    EXPECT_EQ(built.front().first, CardID(testing::CatalogFixtureKeys::mrMime));
}

TEST_F(DesktopCollectionWorkspaceTest, InspectorColumnTakesItsWidthFromTheWholeArea)
{
    const auto page = makeShownPage();
    auto* column = page->findChild<QWidget*>("collection.inspectorColumn");
    ASSERT_NE(column, nullptr);
    // The column is 340 wide in a page of 1100 and 300 in one of 850. The events are processed
    // after each resize so that the layout has settled before it is measured.
    for (const auto& [pageWidth, expected] : std::vector<std::pair<int, int>>{{1100, 340}, {850, 300}}) {
        page->resize(pageWidth, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(column->width(), expected) << pageWidth;
    }
    // What is left for the collection is 549: the page's 850 less the column's 300 and one more.
    EXPECT_DOUBLE_EQ(page->collectionWidth(), 850 - 300 - 1);
}

TEST_F(DesktopCollectionWorkspaceTest, ShownPageLoadsAndPublishesItsSessionUntilHidden)
{
    const auto page = makeShownPage();
    ASSERT_NE(page->model(), nullptr);
    EXPECT_EQ(page->model()->records().size(), 25U);
    EXPECT_FALSE(page->findChild<QWidget*>("collection.loading")->isVisible());
    ASSERT_NE(workspace.collectionSession(), nullptr);

    selectItems(*page->model(), {"item-1", "item-2"});
    EXPECT_EQ(workspace.collectionSession()->selectedCount, 2);

    // The destination changes first and the page is hidden after it. Hiding withdraws the session
    // from the workspace and drops the loaded rows, while the model itself remains.
    workspace.setDestination(DesktopDestination::home);
    page->hide();
    EXPECT_EQ(workspace.collectionSession(), nullptr);
    EXPECT_TRUE(page->model()->records().empty());
}

TEST_F(DesktopCollectionWorkspaceTest, RefreshReloadsKeepingThePageIndex)
{
    const auto page = makeShownPage();
    // Setting the window moves the index without reading, so the rows still belong to the first
    // page until the refresh loads the second, with its five rows.
    auto window = page->model()->page();
    window.pageIndex = 1;
    page->model()->setPage(window);
    const auto browses = repository->count("browse");

    notifications.post(NotificationName::desktopRefresh);
    QSignalSpy loading(page->model(), &DesktopCollectionViewModel::isLoadingChanged);
    // Both conditions are needed: the loading flag may not have gone up yet right after the post,
    // and a browse counted as started may not have delivered its rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->count("browse") > browses && !page->model()->isLoading(); }));

    EXPECT_EQ(page->model()->page().pageIndex, 1);
    EXPECT_EQ(page->model()->records().size(), 5U);
}

TEST_F(DesktopCollectionWorkspaceTest, DrillDownReplacesTheQueryAndReloadsFromTheFirstPage)
{
    const auto page = makeShownPage();
    auto window = page->model()->page();
    window.pageIndex = 1;
    page->model()->setPage(window);
    auto& browse = workspace.collectionBrowse();
    CollectionQuery drill = browse.query();
    drill.favoritesOnly = true;
    // The query is placed in the session before the generation is raised, because the raise is
    // what makes the page take it over.
    browse.setQuery(drill);

    browse.setAnalyticsDrillGeneration(browse.analyticsDrillGeneration() + 1);

    EXPECT_TRUE(page->model()->query().favoritesOnly);
    // The model has the new query at once, but the read comes later, so the wait looks for a last
    // browse with the filter and offset 0 although the page stood on index 1.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto queries = repository->browseQueries();
        return page->model()->page().pageIndex == 0 && queries.back().favoritesOnly && queries.back().offset == 0;
    }));
}

TEST_F(DesktopCollectionWorkspaceTest, BulkTradeConfirmationRunsThePendingChangeOrClearsIt)
{
    const auto page = makeShownPage();
    auto& model = *page->model();
    model.selection().selectAllVisible();

    confirmation->answer = false;
    // Setting the pending change asks the question before the call returns and clears the pending
    // value whatever the answer. A refusal writes nothing and keeps all 25 rows selected.
    model.sheets().setPendingBulkTrade(DesktopPendingBulkTrade{false, 12});
    EXPECT_FALSE(model.sheets().pendingBulkTrade());
    EXPECT_EQ(model.selection().selection().ids.size(), 25U);
    EXPECT_TRUE(repository->writes().empty());

    confirmation->answer = true;
    model.sheets().setPendingBulkTrade(DesktopPendingBulkTrade{false, 12});
    ASSERT_EQ(confirmation->asked.size(), 2U);
    // The number in the message is the 12 carried by the pending change, not the 25 selected rows.
    EXPECT_EQ(confirmation->asked.back().message, "Update trade status for 12 stacks?");
    EXPECT_FALSE(model.sheets().pendingBulkTrade());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !model.selectionActions().batchProgress() && !repository->writes().empty(); }));
    EXPECT_NE(repository->writes().front().find("trade"), std::string::npos) << repository->writes().front();
}

TEST_F(DesktopCollectionWorkspaceTest, RemovingTwoSelectedAfterConfirmationLeavesThemGone)
{
    const auto page = makeShownPage();
    auto& model = *page->model();
    selectItems(model, {"item-1", "item-2"});

    // Returns true when the page has taken the key. The question has been asked and its pending
    // flag lowered by then, while the removal itself is still running.
    EXPECT_TRUE(page->handleDelete());

    ASSERT_EQ(confirmation->asked.size(), 1U);
    EXPECT_EQ(confirmation->asked.front().title, "Remove 2 cards from your collection?");
    EXPECT_TRUE(confirmation->asked.front().destructive);
    EXPECT_FALSE(model.sheets().confirmRemove());
    // The selection is emptied once the batch, with its reload, has finished.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.selectionActions().batchProgress() && model.selection().selection().ids.empty(); }));
    // Two of 30 are gone, which leaves 28, and the page is still full with 25 because rows from
    // the second page have moved up.
    EXPECT_EQ(model.records().size(), 25U);
    for (const auto& record : model.records()) {
        EXPECT_NE(record.id(), CollectionItemID("item-1"));
        EXPECT_NE(record.id(), CollectionItemID("item-2"));
    }
    EXPECT_EQ(model.page().totalCount, 28);
}

TEST_F(DesktopCollectionWorkspaceTest, ARemovalNamesItsCardAndTheMenusUndoPutsItBack)
{
    const auto page = makeShownPage();
    auto& model = *page->model();
    // The menu commands share nothing with the page but the workspace, so the undo they offer
    // shows that the page has published its own there.
    DesktopCommands commands(workspace, NotificationCenter::shared(), nullptr, nullptr);
    EXPECT_FALSE(commands.isEnabled(DesktopCommandID::undo));
    selectItems(model, {"item-1"});

    EXPECT_TRUE(page->handleDelete());
    ASSERT_EQ(confirmation->asked.size(), 1U);
    // A single card is named in the question, while two or more are given as a number, as in the
    // test above.
    EXPECT_EQ(confirmation->asked.front().title, "Remove Card 1 from your collection?");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.selectionActions().batchProgress() && model.selection().selection().ids.empty(); }));
    EXPECT_EQ(model.page().totalCount, 29);
    EXPECT_TRUE(commands.isEnabled(DesktopCommandID::undo));
    EXPECT_EQ(commands.title(DesktopCommandID::undo), "Undo Remove");

    // Undo writes the item back and reloads, so the total goes from 29 to 30. With nothing left to
    // undo, the command is disabled again and loses the name of the action.
    commands.perform(DesktopCommandID::undo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.page().totalCount == 30; }));
    EXPECT_EQ(repository->writes().back(), "restore item-1");
    EXPECT_FALSE(commands.isEnabled(DesktopCommandID::undo));
    EXPECT_EQ(commands.title(DesktopCommandID::undo), "Undo");
}

TEST_F(DesktopCollectionWorkspaceTest, UndoKeyRestoresTheLastBatchEdit)
{
    const auto page = makeShownPage();
    auto& model = *page->model();
    selectItems(model, {"item-1"});
    // Awaited to its end so that the edit is on the undo stack before the key is pressed.
    QCoro::waitFor(model.selectionActions().applyFavorite(true));
    ASSERT_EQ(page->undoStack().count(), 1);

    QTest::keySequence(page.get(), QKeySequence::Undo);

    // The undo puts back the earlier state, off, and addresses the card and not the collection
    // item, since the favorite belongs to the card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->writes().back() == "restoreFavorite card-1 off"; }));
    // QUndoStack normally keeps an undone command for redo and would still count one. Zero means
    // that the command is gone after the undo, so there is no redo.
    EXPECT_EQ(page->undoStack().count(), 0);
}

TEST_F(DesktopCollectionWorkspaceTest, InspectorToggleShowsAndHidesTheColumnAndSavesIt)
{
    const auto page = makeShownPage();
    auto* toggle = page->findChild<QToolButton*>("collection.inspectorToggle");
    auto* column = page->findChild<QWidget*>("collection.inspectorColumn");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->isVisible());
    // The button's text names what the next click does, so it says Hide while the column is shown.
    EXPECT_EQ(toggle->text(), "Hide Inspector");

    toggle->click();

    EXPECT_FALSE(column->isVisible());
    EXPECT_EQ(toggle->text(), "Show Inspector");
    // Read back through the store, which shows that the choice is kept outside the page.
    EXPECT_FALSE(DesktopPreferences::inspectorVisible(store));
}

TEST_F(DesktopCollectionWorkspaceTest, KeysReachThePageFromItsSearchFieldAndItsContent)
{
    const auto page = makeShownPage();
    auto& model = *page->model();
    auto* search = page->findChild<DesktopCollectionSearchField*>();
    ASSERT_NE(search, nullptr);

    selectItems(model, {"item-3"});
    // The workspace only holds a request for focus. Once the field has taken it the request is
    // cleared, so asking again later works.
    workspace.focusSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->isFieldFocused(); }));
    EXPECT_TRUE(model.selection().selection().ids.empty()) << "focusing the search field clears the selection";
    EXPECT_FALSE(workspace.searchFocused());

    // Something is selected again before the key is sent, so that a Delete that got past the field
    // would have asked its question.
    selectItems(model, {"item-3"});
    QTest::keyClick(search->field(), Qt::Key_Delete);
    EXPECT_TRUE(confirmation->asked.empty());

    // The first Escape just leaves the search field. The inspector closes with the next one, sent
    // further down when the focus is elsewhere.
    QTest::keyClick(search->field(), Qt::Key_Escape);
    EXPECT_FALSE(search->isFieldFocused());
    EXPECT_FALSE(page->isSearchFieldFocused());

    // Outside the field Backspace does ask about removing the selection. The refusal keeps the
    // rows, so no batch runs during the last step.
    confirmation->answer = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(confirmation->asked.size(), 1U);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(model.viewOptions().inspectorVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("collection.inspectorColumn")->isVisible());
}

TEST_F(DesktopCollectionWorkspaceTest, EveryLayoutShowsAndSelectionsReachTheInspectorAndTheMenus)
{
    const auto page = makeShownPage();
    auto& model = *page->model();
    const DesktopCommands commands(workspace, NotificationCenter::shared(), nullptr, nullptr);
    auto* area = page->collectionArea();
    auto* toolbar = page->findChild<DesktopCollectionToolbar*>();
    auto* inspector = page->findChild<DesktopCollectionInspector*>();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(inspector, nullptr);
    // Compares four outcomes of one selection: the number of ids, the inspector's content, the
    // toolbar label and the menu title. A single item gives no label, so an empty text also means
    // a hidden label.
    const auto expectShown = [&](std::size_t count, DesktopInspectorContent content, const QString& label,
                                 const QString& moveTitle) {
        EXPECT_EQ(model.selection().selection().ids.size(), count);
        EXPECT_EQ(inspector->content(), content) << count;
        EXPECT_EQ(toolbar->selectionLabel()->isVisibleTo(toolbar), !label.isEmpty()) << count;
        EXPECT_EQ(toolbar->selectionLabel()->text(), label);
        EXPECT_EQ(commands.title(DesktopCommandID::moveSelected), moveTitle);
    };

    auto* grid = area->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    // Tile indexes start at zero, so this is the second card. The click with Control adds the
    // fourth one, and the plain arrow key then brings the selection back to one before Shift
    // extends it to two.
    QTest::mouseClick(grid->tileAt(1), Qt::LeftButton, {}, grid->tileAt(1)->rect().center());
    expectShown(1, DesktopInspectorContent::quickDetailRail, "", "Move 1 Card…");
    QTest::mouseClick(grid->tileAt(3), Qt::LeftButton, Qt::ControlModifier, grid->tileAt(3)->rect().center());
    expectShown(2, DesktopInspectorContent::multiSelection, "2 Selected", "Move 2 Cards…");
    QTest::keyClick(grid, Qt::Key_Right);
    expectShown(1, DesktopInspectorContent::quickDetailRail, "", "Move 1 Card…");
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    expectShown(2, DesktopInspectorContent::multiSelection, "2 Selected", "Move 2 Cards…");

    model.viewOptions().setLayout(DesktopCollectionLayout::list);
    auto* list = area->list();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // The list needs the focus for its arrow keys. Down without a modifier turns the two items
    // selected in the grid into one.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    expectShown(1, DesktopInspectorContent::quickDetailRail, "", "Move 1 Card…");

    model.viewOptions().setLayout(DesktopCollectionLayout::table);
    auto* table = area->table();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    // The row's rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the table. Row 4 is the fifth record, added to the item selected in the list, which makes
    // two and shows that the selection outlives a change of layout.
    const QRect fifth = table->visualRect(table->model()->index(4, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, fifth.center());
    expectShown(2, DesktopInspectorContent::multiSelection, "2 Selected", "Move 2 Cards…");
}

} // namespace
} // namespace tessavane

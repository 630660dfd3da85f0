/*
 * Drives the collection area as a user would, with clicks, keys, menus and focus, and checks the
 * shared model and workspace behind it. The area shows a loading placeholder, an empty overlay or
 * one of three layouts: grid, list or table. Each layout forwards input to the model's selection
 * and redraws from it, so tests check both sides. Opening a copy ends in the workspace's owned
 * detail. Tests call showLoaded() before they touch a layout, because the presentation exists only
 * once rows are loaded.
 */
#include "desktop/desktop_workspace.h"
#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/collection/collection_browse_empty_overlay.h"
#include "features/collection/desktop_collection_area.h"
#include "features/collection/desktop_collection_grid.h"
#include "features/collection/desktop_collection_list.h"
#include "features/collection/desktop_collection_table.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Item numbers start at 1 while tiles and rows start at 0, so item(3) sits at index 2.
CollectionItemID item(int number)
{
    return CollectionItemID("item-" + std::to_string(number));
}

CollectionItemIDSet items(std::initializer_list<int> numbers)
{
    CollectionItemIDSet set;
    for (const int number : numbers) {
        set.insert(item(number));
    }
    return set;
}

// Joins a scripted repository of 100 copies, the real view model and the area in one window,
// together with a search field that competes for keyboard focus.
class DesktopCollectionAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository->edit([](auto& script) {
            // The page size equals the number of records, so a single load brings in all of them.
            script.settings.itemsPerPage = 100;
            for (int number = 1; number <= 100; ++number) {
                CollectionItemRecord made;
                made.item.id = item(number);
                made.item.cardID = CardID("card-" + std::to_string(number));
                made.item.quantity = 1;
                made.cardName = "Card " + std::to_string(number);
                script.records.push_back(made);
            }
        });
        // Adding the two widgets to this layout makes them children of the window, which deletes
        // them.
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(search);
        column->addWidget(area, 1);
        window.resize(720, 640);
    }
    // The active window is application-wide state, so it is reset before the next test.
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    void showLoaded(DesktopCollectionLayout layout = DesktopCollectionLayout::grid)
    {
        // The layout is chosen before loading and showing, so the wanted presentation is the one
        // that gets built.
        model->viewOptions().setLayout(layout);
        QCoro::waitFor(model->reload(true, false));
        window.show();
        // Qt gives keyboard focus only within the active window, which the focus and key tests
        // depend on. Processing events afterwards settles the geometry that clicks are aimed at.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    // Empty when no detail is open, otherwise the ID of the one copy shown.
    std::vector<std::string> opened() const
    {
        if (!workspace.showOwnedDetail()) {
            return {};
        }
        return {workspace.showOwnedDetail()->rawValue()};
    }

    // The order of these members matters. Each one uses those above it, and members are destroyed
    // from the bottom up.
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::collection, store, std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<testing::ScriptedDesktopCollectionRepository> repository =
        std::make_shared<testing::ScriptedDesktopCollectionRepository>();
    std::unique_ptr<DesktopCollectionViewModel> model =
        std::make_unique<DesktopCollectionViewModel>(workspace, repository, store);
    // Declared after the model, so the window and the area inside it are destroyed while the model
    // they refer to still exists.
    QWidget window;
    QLineEdit* search = new QLineEdit;
    DesktopCollectionArea* area = new DesktopCollectionArea(*model, workspace);
};

TEST(CollectionBrowseContentTest, ThePlaceholderShowsOnlyWhileNothingIsLoaded)
{
    using Kind = CollectionBrowseContent::Kind;
    struct Case {
        bool hasRows;
        bool isLoading;
        std::optional<CollectionBrowseEmptyKind> emptyKind;
        Kind kind;
    };
    // Rows win over loading, so a refresh keeps the old results on screen; the placeholder needs
    // both no rows and a load in progress.
    const std::vector<Case> cases{
        {false, true, std::nullopt, Kind::loading},
        {true, true, std::nullopt, Kind::results},
        {true, false, std::nullopt, Kind::results},
        {false, false, CollectionBrowseEmptyKind::noMatches, Kind::empty},
    };
    for (const auto& each : cases) {
        const auto content = CollectionBrowseContent::of(each.hasRows, each.isLoading, each.emptyKind);
        EXPECT_EQ(content.kind, each.kind) << each.hasRows << each.isLoading;
        // The reason for being empty is passed on only when the content really is empty.
        EXPECT_EQ(content.emptyKind, each.kind == Kind::empty ? each.emptyKind : std::nullopt);
    }
}

TEST_F(DesktopCollectionAreaTest, LoadingThenEmptyCollectionShowThePlaceholderThenTheOverlay)
{
    repository->edit([](auto& script) { script.records.clear(); });
    window.show();
    EXPECT_EQ(area->objectName(), "collection.root");
    // Nothing has been requested yet, and the area already counts as loading, so an empty message
    // does not flash before the first result.
    EXPECT_EQ(area->content().kind, CollectionBrowseContent::Kind::loading);
    EXPECT_TRUE(area->loadingPlaceholder()->isVisible());
    EXPECT_EQ(area->loadingPlaceholder()->objectName(), "collection.loading");

    QCoro::waitFor(model->reload(true, false));

    EXPECT_EQ(area->content().emptyKind, CollectionBrowseEmptyKind::collectionEmpty);
    ASSERT_NE(area->emptyOverlay(), nullptr);
    EXPECT_TRUE(area->emptyOverlay()->isVisible());
    EXPECT_GE(area->emptyOverlay()->minimumHeight(), 180);
    // An empty collection builds no grid, list or table at all.
    EXPECT_EQ(area->presentation(), nullptr);
}

TEST_F(DesktopCollectionAreaTest, GridMakesOnlyVisibleTilesAndRedrawsOnlyThoseWhoseSelectionChanged)
{
    showLoaded();
    auto* grid = area->grid();
    ASSERT_NE(grid, nullptr);
    const auto made = grid->cells()->madeIndices();
    ASSERT_FALSE(made.empty());
    // Fewer tiles than records shows that they are made on demand, while count() still covers all
    // 100.
    EXPECT_LT(made.size(), 100U);
    EXPECT_EQ(grid->cells()->count(), 100);
    // Loading selects the first copy without any click. Later tests rely on this starting
    // selection.
    ASSERT_TRUE(grid->tileAt(0)->value().isSelected);
    EXPECT_EQ(grid->tileAt(0)->objectName(), "collection.card.card-1");
    EXPECT_EQ(grid->tileAt(0)->accessibleName(), "Card 1, Owned ×1");

    {
        // Blocks the selection's signals so the grid does not update itself, which leaves the work
        // to the explicit call below.
        const QSignalBlocker quiet(&model->selection());
        model->selection().select(item(3), {});
    }
    // Returns how many tiles were redrawn: tile 0 loses its mark and tile 2 gains it, so 2. The
    // second call finds nothing to do.
    EXPECT_EQ(grid->refreshSelection(), 2);
    EXPECT_EQ(grid->refreshSelection(), 0);
    EXPECT_FALSE(grid->tileAt(0)->value().isSelected);
    EXPECT_TRUE(grid->tileAt(2)->value().isSelected);
}

TEST_F(DesktopCollectionAreaTest, GridClicksAndKeysGoToTheModelWithTheirModifiers)
{
    showLoaded();
    auto* grid = area->grid();
    const auto click = [&](int index, Qt::KeyboardModifiers modifiers) {
        auto* tile = grid->tileAt(index);
        QTest::mouseClick(tile, Qt::LeftButton, modifiers, tile->rect().center());
    };

    click(2, Qt::ControlModifier);
    // Control adds item 3 to item 1, which was selected on load, and makes it the anchor.
    EXPECT_EQ(model->selection().selection().ids, items({1, 3}));
    click(5, Qt::ShiftModifier);
    // Shift selects from the anchor, item 3, to the clicked item 6 and drops item 1, which lies
    // outside that range.
    EXPECT_EQ(model->selection().selection().ids, items({3, 4, 5, 6}));
    click(1, Qt::NoModifier);
    EXPECT_EQ(model->selection().selection().ids, items({2}));
    EXPECT_TRUE(grid->tileAt(1)->value().isSelected);
    EXPECT_FALSE(grid->tileAt(2)->value().isSelected);

    // 720 wide at the medium size: four columns down.
    EXPECT_EQ(area->columnCount(), 4);
    QTest::keyClick(grid, Qt::Key_Down);
    // One row down is four items on, from item 2 to item 6.
    EXPECT_EQ(model->selection().selection().ids, items({6}));
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(model->selection().selection().ids, items({6, 7}));
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    // Selects all 100 records, including those that have no tile yet.
    EXPECT_EQ(model->selection().selection().ids.size(), 100U);
}

// Sends the event; returns the titles of the menu it opened, closing it.
std::vector<std::string> menuTitlesOpenedBy(QWidget& receiver, QContextMenuEvent& event)
{
    std::vector<std::string> shown;
    // An open menu runs its own event loop, so sendEvent() may not return until the menu closes.
    // The timer fires inside that loop, reads the titles and closes the menu.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // With no menu open the list stays empty, so a missing menu shows up as a failed
        // comparison.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const auto* action : menu->actions()) {
                shown.push_back(action->text().toStdString());
            }
            menu->close();
        }
    });
    // Must be started before the event is sent, or nothing would be left to close the menu.
    closer.start(0);
    QApplication::sendEvent(&receiver, &event);
    return shown;
}

TEST_F(DesktopCollectionAreaTest, ARightClickedTileOpensItsRecordsMenuAndLeavesTheSelectionAlone)
{
    showLoaded();
    std::vector<std::string> asked;
    area->setRecordMenu([&](QMenu& menu, const CollectionItemRecord& record) {
        asked.push_back(record.cardName);
        menu.addAction(QString::fromStdString(record.cardName));
    });
    // Command adds item 3 to the copy selected on load, giving a selection of two that the right
    // clicks must leave alone.
    model->selection().select(item(3), {.command = true});
    const auto selected = items({1, 3});
    ASSERT_EQ(model->selection().selection().ids, selected);

    // A right click as the platform delivers it; returns the titles of the menu it opened, closing it.
    const auto rightClick = [&](int index) {
        auto* tile = area->grid()->tileAt(index);
        EXPECT_NE(tile, nullptr) << index;
        std::vector<std::string> shown;
        // Returning early turns a missing tile into a failed check and not a crash.
        if (!tile) {
            return shown;
        }
        const QPoint centre = tile->rect().center();
        // The press comes first, since that is the step where a tile could wrongly change the
        // selection.
        QTest::mouseClick(tile, Qt::RightButton, Qt::NoModifier, centre);
        QContextMenuEvent event(QContextMenuEvent::Mouse, centre, tile->mapToGlobal(centre));
        return menuTitlesOpenedBy(*tile, event);
    };

    // Outside the selection, inside it, on a tile made only after the menu was given, and in a grid made anew.
    EXPECT_EQ(rightClick(4), std::vector<std::string>{"Card 5"});
    EXPECT_EQ(rightClick(2), std::vector<std::string>{"Card 3"});
    auto* bar = area->grid()->verticalScrollBar();
    // The last tile is made only once it scrolls into view, so this also checks that tiles made
    // later get the menu.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(rightClick(99), std::vector<std::string>{"Card 100"});
    // Going to the list and back replaces the grid, which is why the helper asks the area for it
    // each time.
    model->viewOptions().setLayout(DesktopCollectionLayout::list);
    model->viewOptions().setLayout(DesktopCollectionLayout::grid);
    QApplication::processEvents();
    EXPECT_EQ(rightClick(0), std::vector<std::string>{"Card 1"});
    EXPECT_EQ(asked, (std::vector<std::string>{"Card 5", "Card 3", "Card 100", "Card 1"}));
    EXPECT_EQ(model->selection().selection().ids, selected);
}

TEST_F(DesktopCollectionAreaTest, TheMenuKeyOpensTheAnchorTilesMenuInTheGrid)
{
    showLoaded();
    area->setRecordMenu([](QMenu& menu, const CollectionItemRecord& record) {
        menu.addAction(QString::fromStdString(record.cardName));
    });
    auto* grid = area->grid();
    const auto menuKey = [&] {
        // The event position is the middle of the grid, away from the wanted tile, so the menu has
        // to be chosen by the anchor and not by the position.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, grid->rect().center(),
                                grid->mapToGlobal(grid->rect().center()));
        return menuTitlesOpenedBy(*grid, event);
    };

    model->selection().select(item(3), {});
    // Both items are selected, and the one added last, item 90, is the anchor.
    model->selection().select(item(90), {.command = true});
    EXPECT_EQ(menuKey(), std::vector<std::string>{"Card 90"});
    // Item 90 is far below the first rows, so its tile has to be made for the menu to open on it.
    EXPECT_NE(grid->tileAt(89), nullptr);
}

TEST_F(DesktopCollectionAreaTest, ReturnOpensTheOneSelectedCopyOnlyFromTheCollection)
{
    showLoaded();
    auto* grid = area->grid();
    grid->setFocus();
    model->selection().select(item(1), {.shift = true});
    // Extends the selection from item 1 to item 2. With two copies selected, Return has no single
    // one to open.
    model->selection().select(item(2), {.shift = true});
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(opened().empty());

    model->selection().select(item(2), {});
    search->setFocus();
    // One copy is selected now, but the key goes to the search field, so nothing may open.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(opened().empty());

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(opened(), std::vector<std::string>{"item-2"});
    EXPECT_EQ(workspace.ownedDetailOrigin(), CardDetailOrigin::collection);
}

TEST_F(DesktopCollectionAreaTest, ANewSelectionTakesTheFocusUnlessTheSearchFieldHasIt)
{
    showLoaded();
    // Command on the selected copy removes it, so the next selection starts from none.
    model->selection().select(item(1), {.command = true});
    ASSERT_TRUE(model->selection().selection().ids.empty());
    search->setFocus();
    model->selection().select(item(4), {});
    EXPECT_TRUE(search->hasFocus());

    // Takes item 4 out again so that the following step also begins with an empty selection.
    model->selection().select(item(4), {.command = true});
    // The search field still has the real focus, but this answer replaces the area's own check, so
    // the grid takes the focus.
    area->setSearchFieldFocused([] { return false; });
    model->selection().select(item(5), {});
    EXPECT_TRUE(area->grid()->hasFocus());
}

TEST_F(DesktopCollectionAreaTest, ListMirrorsTheModelsSelectionAndForwardsClicksAndArrows)
{
    showLoaded(DesktopCollectionLayout::list);
    auto* list = area->list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(area->grid(), nullptr);
    EXPECT_EQ(list->model()->rowCount(), 100);
    const auto shownRows = [&] {
        // A set, because a selected row can contribute several indexes and only the row matters.
        std::set<int> rows;
        for (const auto& index : list->selectionModel()->selectedIndexes()) {
            rows.insert(index.row());
        }
        return rows;
    };
    EXPECT_EQ(shownRows(), std::set<int>{0});

    // visualRect() uses viewport coordinates, so the mouse events go to the viewport and not to
    // the list itself.
    const QRect third = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    EXPECT_EQ(model->selection().selection().ids, items({1, 3}));
    EXPECT_EQ(shownRows(), (std::set<int>{0, 2}));
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    // Item 3 became the anchor with the Control click, so Shift with Down covers items 3 and 4 and
    // drops item 1.
    EXPECT_EQ(model->selection().selection().ids, items({3, 4}));
    EXPECT_EQ(shownRows(), (std::set<int>{2, 3}));

    QMenu menu;
    std::vector<std::string> asked;
    list->setRecordMenu([&](QMenu& shown, const CollectionItemRecord& record) {
        asked.push_back(record.cardName);
        shown.addAction("Edit");
    });
    // Row 9 holds Card 10, which is outside the selection; filling its menu asks for that record
    // and leaves the selection as it was.
    list->fillContextMenu(menu, 9);
    EXPECT_EQ(asked, std::vector<std::string>{"Card 10"});
    EXPECT_EQ(model->selection().selection().ids, items({3, 4}));

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    // The double click lands on row 2, outside any earlier single selection, and opens that row's
    // copy.
    EXPECT_EQ(opened(), std::vector<std::string>{"item-3"});
}

TEST_F(DesktopCollectionAreaTest, TableShowsTheVisibleColumnsInOrderAndIsRebuiltWhenTheyChange)
{
    // Trade goes on before the others go off, so at least one column is visible throughout the
    // loop.
    model->viewOptions().setColumn(DesktopTableColumn::trade, true);
    for (const auto column : allDesktopTableColumns) {
        if (column != DesktopTableColumn::trade) {
            model->viewOptions().setColumn(column, false);
        }
    }
    ASSERT_EQ(model->viewOptions().columns(), DesktopTableColumns{DesktopTableColumn::trade});
    showLoaded(DesktopCollectionLayout::table);
    auto* table = area->table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->columnCount(), 1);
    EXPECT_EQ(table->identity(), "trade");

    // Location is switched on before name, yet the table lists name first: the order is fixed and
    // does not follow the order of switching.
    model->viewOptions().setColumn(DesktopTableColumn::location, true);
    model->viewOptions().setColumn(DesktopTableColumn::name, true);
    QApplication::processEvents();
    // The table is rebuilt when its columns change, so the earlier pointer must not be used after
    // the events have run.
    table = area->table();
    EXPECT_EQ(table->identity(), "name,location,trade");
    ASSERT_EQ(table->model()->columnCount(), 3);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(table->horizontalHeader()->sectionSize(0), 160);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(1), 140);
    table->horizontalHeader()->resizeSection(1, 20);
    // Asking for 20 is held at this column's minimum width of 88.
    EXPECT_EQ(table->horizontalHeader()->sectionSize(1), 88);
    // Name cells are drawn by a widget placed over the cell and not by the delegate.
    EXPECT_NE(table->indexWidget(table->model()->index(0, 0)), nullptr);
}

// What `delegate` paints for a cell of the view, unselected.
QImage paintedCell(const QAbstractItemView& view, const QAbstractItemDelegate& delegate, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.widget = &view;
    // Moves the cell to the origin, so cells from different rows give images of the same place and
    // can be compared.
    option.rect = QRect(QPoint(0, 0), view.visualRect(index).size());
    option.state &= ~QStyle::State_Selected;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without the fill two equal cells could compare as
    // different.
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

TEST_F(DesktopCollectionAreaTest, NameCellsLeaveTheNameToTheirWidget)
{
    showLoaded(DesktopCollectionLayout::table);
    auto* table = area->table();
    ASSERT_NE(table, nullptr);
    // Rows 1 and 2 are used because row 0 is selected on load.
    const QModelIndex second = table->model()->index(1, 0);
    const QModelIndex third = table->model()->index(2, 0);
    auto* label = table->indexWidget(second)->findChild<QLabel*>(QStringLiteral("name"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Card 2");
    // Two names paint alike only when neither is painted; a plain delegate tells them apart.
    EXPECT_NE(paintedCell(*table, *table->itemDelegate(), second), paintedCell(*table, *table->itemDelegate(), third));
    // Uses the delegate that really serves each cell. Equal images for "Card 2" and "Card 3" mean
    // the text is left to the widget and is not drawn twice.
    EXPECT_EQ(paintedCell(*table, *table->itemDelegateForIndex(second), second),
              paintedCell(*table, *table->itemDelegateForIndex(third), third));

    model->viewOptions().setLayout(DesktopCollectionLayout::list);
    auto* list = area->list();
    ASSERT_NE(list, nullptr);
    // List rows follow the same rule for the whole row, so here the view's general delegate is the
    // one to check.
    EXPECT_EQ(paintedCell(*list, *list->itemDelegate(), list->model()->index(1, 0)),
              paintedCell(*list, *list->itemDelegate(), list->model()->index(2, 0)));
}

TEST_F(DesktopCollectionAreaTest, TableMenuAndDoubleClickFollowTheSelection)
{
    showLoaded(DesktopCollectionLayout::table);
    auto* table = area->table();
    std::vector<std::string> asked;
    area->setRecordMenu([&](QMenu&, const CollectionItemRecord& record) { asked.push_back(record.cardName); });

    model->selection().select(item(1), {.command = true});
    ASSERT_TRUE(model->selection().selection().ids.empty());
    // The double click alone: its first press would select the row.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), table->viewport()->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Nothing is selected and the event alone selects nothing, so the table has no copy to open
    // even though the pointer is over a row.
    QApplication::sendEvent(table->viewport(), &doubleClick);
    EXPECT_TRUE(opened().empty());
    QMenu bare;
    table->fillContextMenu(bare);
    // Without a selection the record callback is not called, and the menu holds just the sort
    // actions.
    EXPECT_TRUE(asked.empty());
    std::vector<QString> titles;
    for (const auto* action : bare.actions()) {
        titles.push_back(action->objectName());
    }
    EXPECT_EQ(titles,
              (std::vector<QString>{"collection.sort_name", "collection.sort_set", "collection.sort_number",
                                    "collection.sort_quantity", "collection.sort_condition", "collection.sort_value"}));

    model->selection().select(item(5), {});
    model->selection().select(item(3), {.command = true});
    QMenu selected;
    table->fillContextMenu(selected);
    // Two rows are selected, but the callback runs once, for the anchor, which is the copy added
    // last.
    EXPECT_EQ(asked, std::vector<std::string>{"Card 3"});
    const auto rows = table->selectionModel()->selectedRows();
    EXPECT_EQ(rows.size(), 2);

    // Narrows the selection to one copy, which the double click on its row, index 2, then opens.
    model->selection().select(item(3), {});
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                       table->visualRect(table->model()->index(2, 1)).center());
    EXPECT_EQ(opened(), std::vector<std::string>{"item-3"});
}

} // namespace
} // namespace tessavane

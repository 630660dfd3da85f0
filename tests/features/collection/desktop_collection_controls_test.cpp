/*
 * Drives the collection toolbar and its menus, popovers, chips and search field as a user would,
 * then checks widget state, the model's query and the reads that reach a scripted repository. The
 * fixture fills that repository and finishes a first load before a test body starts. Controls
 * change the model, the model reloads through the repository, and the widgets follow. Tests that
 * click a control which reloads must wait through settleAfter before they look at the result. The
 * search field tests need no model and record its callbacks instead.
 */
#include "desktop/desktop_workspace.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_card_category_picker.h"
#include "features/collection/collection_result_count_label.h"
#include "features/collection/collection_type_tile.h"
#include "features/collection/desktop_collection_filter_chips.h"
#include "features/collection/desktop_collection_filter_popover.h"
#include "features/collection/desktop_collection_search_field.h"
#include "features/collection/desktop_collection_toolbar.h"
#include "features/collection/desktop_collection_types_popover.h"
#include "features/collection/desktop_collection_view_controls.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/scripted_collection_workspace_fixture.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::numberedRecords;
using testing::ScriptedDesktopCollectionRepository;

// The base fixture must have built workspace, repository and store by the end of its constructor,
// because the model member below is initialised from them before SetUp runs.
class DesktopCollectionControlsTest : public testing::ScriptedCollectionWorkspaceFixture {
protected:
    void SetUp() override
    {
        // The script has to be in place before the reload, which is the first read of it. The two
        // type counts become the two tiles that the types popover test expects.
        repository->edit([](auto& script) {
            script.records = numberedRecords(300);
            script.typeCounts = {{PokemonTypeClassification::water, 3, 4}, {PokemonTypeClassification::fire, 2, 2}};
        });
        // Waiting here leaves the repository with exactly one "browse" call and the model with its
        // first page, and the layout test relies on that count of one.
        QCoro::waitFor(model->reload(true, false));
    }

    // The toolbar keeps working against the fixture's model, so it must go first; a local
    // unique_ptr in the test body does that. It is shown because isVisible() on a child is false
    // while its window is hidden.
    std::unique_ptr<DesktopCollectionToolbar> makeToolbar(int width = 1400)
    {
        auto toolbar = std::make_unique<DesktopCollectionToolbar>(*model, workspace->collectionBrowse());
        toolbar->resize(width, 80);
        toolbar->show();
        return toolbar;
    }

    // Copies the whole query, changes the copy and sets it back, so several fields change in one
    // step. It does not wait for a load; use settleAfter when the result of a read matters.
    void editQuery(const std::function<void(CollectionQuery&)>& change)
    {
        CollectionQuery query = model->query();
        change(query);
        model->setQuery(query);
    }

    // Runs a control and waits for the reload it starts to finish. The count is taken first: the reload's read
    // may be over on its worker before the control returns.
    void settleAfter(const std::function<void()>& control)
    {
        const auto browses = repository->count("browse");
        control();
        // Both halves are needed. Before the reload starts the model is already not loading, and
        // once the count has risen the model may still be applying the rows. A failed ASSERT
        // leaves this helper but not the calling test, which then goes on to its own checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return repository->count("browse") > browses && !model->isLoading(); }));
    }

    std::unique_ptr<DesktopCollectionViewModel> model =
        std::make_unique<DesktopCollectionViewModel>(*workspace, repository, store);
};

TEST_F(DesktopCollectionControlsTest, ResultCountShowsEveryMatchNotTheShownPage)
{
    const auto toolbar = makeToolbar();

    // The model holds 25 of the 300 records, so a label that counted loaded rows would read "25
    // results". The later steps cover the singular form at 1 and the plural at 0.
    ASSERT_EQ(model->records().size(), 25U);
    EXPECT_EQ(toolbar->resultCount()->objectName(), "collection.resultCount");
    EXPECT_EQ(toolbar->resultCount()->text(), "300 results");

    repository->edit([](auto& script) { script.records = numberedRecords(1); });
    QCoro::waitFor(model->reload(true, false));
    EXPECT_EQ(toolbar->resultCount()->text(), "1 result");

    repository->edit([](auto& script) { script.records.clear(); });
    QCoro::waitFor(model->reload(true, false));
    EXPECT_EQ(toolbar->resultCount()->text(), "0 results");
}

TEST_F(DesktopCollectionControlsTest, FilterButtonCountsActiveFiltersAndOpensThePopover)
{
    const auto toolbar = makeToolbar();
    QToolButton* button = toolbar->filterButton();
    EXPECT_EQ(button->objectName(), "collection.filters");
    EXPECT_EQ(button->text().toStdString(), L10n::text("desktop.filters"));

    // Three separate filters are set in one edit, so the number on the button must be 3, while the
    // unfiltered button above shows the bare label with no zero.
    editQuery([](CollectionQuery& query) {
        query.favoritesOnly = true;
        query.gradedOnly = true;
        query.pokemonType = PokemonTypeClassification::water;
    });
    EXPECT_EQ(button->text(), "Filters 3");

    button->click();
    ASSERT_TRUE(model->sheets().showFilters());
    ASSERT_NE(toolbar->filterPopover(), nullptr);
    EXPECT_TRUE(toolbar->filterPopover()->isVisible());
    // Closing the widget itself, not the model's flag, checks the way back: the flag must drop to
    // false or the model would still think the popover is open.
    toolbar->filterPopover()->close();
    EXPECT_FALSE(model->sheets().showFilters());
}

TEST_F(DesktopCollectionControlsTest, FilterPopoverIsSizedToShowItsWholeCategoryPicker)
{
    const auto toolbar = makeToolbar();
    toolbar->filterButton()->click();
    auto* popover = toolbar->filterPopover();
    ASSERT_NE(popover, nullptr);
    // Pending layout work has to run before the geometry is read, or the sizes below could be
    // those from before the layout.
    QApplication::processEvents();
    EXPECT_GE(popover->width(), DesktopCollectionFilterPopover::popoverWidth);
    const QRect inside = popover->contentsRect();
    for (const auto category : allCollectionCardCategoryFilters) {
        auto* option = popover->categoryPicker()->option(category);
        ASSERT_NE(option, nullptr);
        // An option's own position is relative to its direct parent, so it is mapped into the
        // popover's coordinates to be compared with contentsRect().
        const QRect shown(option->mapTo(popover, QPoint(0, 0)), option->size());
        EXPECT_TRUE(inside.contains(shown)) << toString(category);
        // Being inside the popover is not enough: an option squeezed below its size hint would
        // pass the check above and still cut off its text.
        EXPECT_GE(option->width(), option->sizeHint().width()) << toString(category);
    }
    popover->close();
}

TEST_F(DesktopCollectionControlsTest, SelectionLabelShowsOnlyForSeveralSelectedCopies)
{
    const auto toolbar = makeToolbar();
    const auto& shown = model->records();

    model->selection().select(shown[0].item.id, {});
    EXPECT_FALSE(toolbar->selectionLabel()->isVisible());

    // The command modifier adds the second copy to the selection. With plain selection, as in the
    // first call, it would replace the first and the label would stay hidden.
    model->selection().select(shown[1].item.id, {.shift = false, .command = true});
    EXPECT_TRUE(toolbar->selectionLabel()->isVisible());
    EXPECT_EQ(toolbar->selectionLabel()->text(), "2 Selected");
}

TEST_F(DesktopCollectionControlsTest, ChoosingATypeTileReplacesTheTypeFilterAndReloadsFromTheFirstPage)
{
    const auto toolbar = makeToolbar();
    editQuery([](CollectionQuery& query) { query.pokemonType = PokemonTypeClassification::water; });
    PageWindow later = model->page();
    // With 25 records a page, index 3 would read from offset 75, so the offset of 0 checked at the
    // end shows that the choice went back to the first page.
    later.pageIndex = 3;
    model->setPage(later);

    toolbar->typesButton()->click();
    DesktopCollectionTypesPopover* popover = toolbar->typesPopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_NE(popover->findChild<QWidget*>("collection.types.grid"), nullptr);
    auto* fire = popover->findChild<CollectionTypeTile*>("collection.type.fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(popover->tiles().size(), 2U);

    // Choosing a tile also closes the popover, and typesPopover() is null afterwards, so neither
    // popover nor fire may be used after this line.
    settleAfter([&] { QTest::mouseClick(fire, Qt::LeftButton); });

    EXPECT_EQ(model->query().pokemonType, PokemonTypeClassification::fire);
    // The browse session held by the workspace must carry the new type as well as the model, or
    // the two would describe different lists.
    EXPECT_EQ(workspace->collectionBrowse().query().pokemonType, PokemonTypeClassification::fire);
    EXPECT_FALSE(model->sheets().showTypes());
    EXPECT_EQ(toolbar->typesPopover(), nullptr);
    EXPECT_EQ(model->page().pageIndex, 0);
    EXPECT_EQ(repository->browseQueries().back().offset, 0);
}

TEST_F(DesktopCollectionControlsTest, LayoutDecidesBetweenTheSizePickerAndTheColumnMenu)
{
    const auto toolbar = makeToolbar();
    // The two flags are the expected visibility of the size picker and of the column menu. Grid
    // shows the first, table the second and list neither.
    const std::vector<std::tuple<DesktopCollectionLayout, bool, bool>> cases{
        {DesktopCollectionLayout::list, false, false},
        {DesktopCollectionLayout::grid, true, false},
        {DesktopCollectionLayout::table, false, true},
    };
    for (const auto& [layout, size, columns] : cases) {
        // The enum value doubles as the segment index, so reordering the layouts means reordering
        // the picker's segments too.
        toolbar->layoutPicker()->segment(static_cast<int>(layout))->click();
        EXPECT_EQ(model->viewOptions().layout(), layout);
        EXPECT_EQ(toolbar->sizePicker()->isVisible(), size) << toString(layout);
        EXPECT_EQ(toolbar->columnsMenu()->isVisible(), columns) << toString(layout);
    }
    EXPECT_EQ(repository->count("browse"), 1) << "a layout change loads nothing";
}

TEST_F(DesktopCollectionControlsTest, NarrowRowTurnsCompact)
{
    const auto wide = makeToolbar(1600);
    EXPECT_FALSE(wide->isCompact());
    EXPECT_EQ(wide->typesButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    // Resizing a visible widget delivers its resize event at once, so the compact state can be
    // read without running the event loop. Going back to 1600 then shows that the switch is
    // reversible.
    wide->resize(420, 80);
    EXPECT_TRUE(wide->isCompact());
    EXPECT_EQ(wide->typesButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(wide->sortMenu()->isCompact());

    wide->resize(1600, 80);
    EXPECT_FALSE(wide->isCompact());
}

TEST_F(DesktopCollectionControlsTest, SortMenuKeepsTheDirectionAndReloadsFromTheFirstPage)
{
    DesktopCollectionSortMenu menu(*model, false);
    EXPECT_EQ(menu.objectName(), "collection.sort");
    EXPECT_EQ(menu.accessibilityValue(), "recentlyAdded|desc");
    PageWindow later = model->page();
    later.pageIndex = 2;
    model->setPage(later);

    ASSERT_EQ(menu.sortOption(CollectionSort::name)->objectName(), "collection.sort.option.name");
    // The value is the sort name and the direction joined by a bar. Picking another sort changes
    // the first part alone: "recentlyAdded|desc" becomes "name|desc", and the toggle below then
    // turns it into "name|asc".
    settleAfter([&] { menu.sortOption(CollectionSort::name)->trigger(); });
    EXPECT_EQ(menu.accessibilityValue(), "name|desc");
    EXPECT_EQ(menu.accessibleDescription(), "name|desc");
    EXPECT_EQ(model->page().pageIndex, 0);
    EXPECT_EQ(repository->browseQueries().back().sort, CollectionSort::name);

    ASSERT_EQ(menu.ascendingToggle()->objectName(), "collection.sort.ascending");
    settleAfter([&] { menu.ascendingToggle()->trigger(); });
    EXPECT_EQ(menu.accessibilityValue(), "name|asc");
    EXPECT_TRUE(repository->browseQueries().back().ascending);
}

TEST_F(DesktopCollectionControlsTest, ColumnMenuKeepsOneColumnAndResetsToTheDefaults)
{
    DesktopCollectionColumnsMenu menu(*model);
    // Trade is switched on before the loop switches off the others, because it is not among the
    // defaults, and at least one column has to be left throughout.
    model->viewOptions().setColumn(DesktopTableColumn::trade, true);
    for (const DesktopTableColumn column : allDesktopTableColumns) {
        if (column != DesktopTableColumn::trade) {
            model->viewOptions().setColumn(column, false);
        }
    }
    ASSERT_EQ(model->viewOptions().columns(), DesktopTableColumns{DesktopTableColumn::trade});

    // Triggering a checkable action flips its check mark by itself, so when the last column is
    // refused the menu has to put the mark back; otherwise it would show trade as off while the
    // table still has it.
    menu.columnToggle(DesktopTableColumn::trade)->trigger();
    EXPECT_EQ(model->viewOptions().columns(), DesktopTableColumns{DesktopTableColumn::trade});
    EXPECT_TRUE(menu.columnToggle(DesktopTableColumn::trade)->isChecked());

    menu.resetAction()->trigger();
    EXPECT_EQ(model->viewOptions().columns(), DesktopTableColumnSet::defaultVisible());
    // Reading the columns back from the preference store shows that the reset was saved and not
    // just applied to the open view.
    EXPECT_EQ(DesktopPreferences::tableColumns(store), DesktopTableColumnSet::defaultVisible());
    EXPECT_FALSE(menu.columnToggle(DesktopTableColumn::trade)->isChecked());
}

// Collects what the search field reports. The callbacks hold a reference to it, so it must be
// declared before the field and outlive it.
struct SearchCalls {
    std::vector<QString> typed;
    std::vector<QString> submitted;
    int cleared = 0;
};

std::unique_ptr<DesktopCollectionSearchField> makeSearchField(const QString& applied, SearchCalls& calls)
{
    auto field = std::make_unique<DesktopCollectionSearchField>(applied);
    field->setOnTextChange([&calls](const QString& text) { calls.typed.push_back(text); });
    field->setOnSubmit([&calls](const QString& text) { calls.submitted.push_back(text); });
    field->setOnClear([&calls] { ++calls.cleared; });
    field->show();
    return field;
}

TEST(DesktopCollectionSearchFieldTest, SubmitShowsAndSendsTheTrimmedDraftWithoutEchoingIt)
{
    // The cases are a draft with spaces at both ends, one of nothing but spaces, and one with
    // nothing to trim. The second still submits, with an empty text.
    const std::vector<std::pair<QString, QString>> cases{{"  pika  ", "pika"}, {"   ", ""}, {"pika", "pika"}};
    for (const auto& [typed, trimmed] : cases) {
        SearchCalls calls;
        const auto field = makeSearchField("", calls);
        QTest::keyClicks(field->field(), typed);
        ASSERT_EQ(calls.typed.back(), typed);
        // Typing reports once per key, so the count is taken just before Return; writing "pika"
        // over "  pika  " must not add to it.
        const auto typedCount = calls.typed.size();

        QTest::keyClick(field->field(), Qt::Key_Return);

        EXPECT_EQ(field->field()->text(), trimmed) << typed.toStdString();
        EXPECT_EQ(calls.submitted, std::vector<QString>{trimmed});
        EXPECT_EQ(calls.typed.size(), typedCount) << "the field's own trim is no user edit";
    }
}

TEST(DesktopCollectionSearchFieldTest, ClearButtonEmptiesTheFieldKeepsFocusAndReportsOnce)
{
    SearchCalls calls;
    const auto field = makeSearchField("", calls);
    // A widget can hold keyboard focus just while its window is active, so without this the focus
    // check below could not succeed. It is application-wide state, which is why the test resets it
    // at the end.
    QApplication::setActiveWindow(field.get());
    EXPECT_FALSE(field->clearButton()->isVisible());
    QTest::keyClicks(field->field(), " ");
    EXPECT_TRUE(field->clearButton()->isVisible()) << "a draft of spaces still offers the clear button";
    EXPECT_EQ(field->clearButton()->objectName(), "collection.search.clear");
    // Typing the space was reported as well. Dropping that entry lets the check for an empty list
    // cover the clear click alone.
    calls.typed.clear();

    QTest::mouseClick(field->clearButton(), Qt::LeftButton);

    EXPECT_EQ(field->field()->text(), "");
    EXPECT_TRUE(calls.typed.empty());
    EXPECT_EQ(calls.cleared, 1);
    EXPECT_FALSE(field->clearButton()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->isFieldFocused(); }));

    // The field is already empty here, yet clearing it still reports, which takes the count from 1
    // to 2.
    field->clearDraft();
    EXPECT_EQ(calls.cleared, 2);
    QApplication::setActiveWindow(nullptr);
}

TEST(DesktopCollectionSearchFieldTest, AppliedTextIsAdoptedOnlyWhileTheUserHasNotTyped)
{
    SearchCalls calls;
    const auto field = makeSearchField("pika", calls);
    EXPECT_EQ(field->field()->text(), "pika");

    // The draft becomes "pika " and is reported as typed, but it still counts as the applied
    // "pika", so "char" may replace it. After the "x" the draft "charx" differs from "char", and
    // "mew" is held back. The typed list has no "char", so adopting applied text is not reported
    // as typing.
    QTest::keyClick(field->field(), Qt::Key_Space);
    field->setAppliedQuery("char");
    EXPECT_EQ(field->field()->text(), "char") << "a trailing space is no edit";

    QTest::keyClicks(field->field(), "x");
    field->setAppliedQuery("mew");
    EXPECT_EQ(field->field()->text(), "charx");
    EXPECT_EQ(calls.typed, (std::vector<QString>{"pika ", "charx"}));
}

TEST_F(DesktopCollectionControlsTest, FilterChipsFollowTheActiveFiltersInOrder)
{
    QWidget page;
    // The page owns the row and is destroyed at the end of the test body, before the model the row
    // reads from.
    auto* row = new DesktopCollectionFilterChipRow(*model, &page);
    page.show();
    EXPECT_FALSE(row->isVisible());

    // A set filter makes the row visible without adding a chip button, so visibility and the
    // number of chips must not be derived from each other.
    editQuery([](CollectionQuery& query) { query.setID = SetID("base1"); });
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(row->chipButtons().empty());

    editQuery([](CollectionQuery& query) {
        query.setID.reset();
        query.favoritesOnly = true;
        query.pokemonType = PokemonTypeClassification::fire;
        query.cardCategory = CollectionCardCategoryFilter::trainer;
    });
    auto chips = row->chipButtons();
    ASSERT_EQ(chips.size(), 3U);
    EXPECT_EQ(chips[0]->text(), "Favorite");
    EXPECT_EQ(chips[1]->text().toStdString(), pokemonTypeDisplayName(PokemonTypeClassification::fire));
    EXPECT_EQ(chips[1]->objectName(), "collection.type.filter");
    EXPECT_EQ(chips[2]->text(), "Trainer");
    EXPECT_EQ(chips[2]->objectName(), "collection.category.filter");
    EXPECT_EQ(chips[2]->accessibleName(), "Trainer cards only");

    settleAfter([&] { chips[0]->click(); });
    EXPECT_FALSE(model->query().favoritesOnly);
    EXPECT_EQ(model->query().pokemonType, PokemonTypeClassification::fire);
    EXPECT_EQ(repository->browseQueries().back().offset, 0);
    // The row is asked again because the list fetched before the click is out of date. With the
    // favorite chip gone, the type chip moves from index 1 to index 0.
    ASSERT_EQ(row->chipButtons().size(), 2U);
    EXPECT_EQ(row->chipButtons()[0]->objectName(), "collection.type.filter");
}

TEST_F(DesktopCollectionControlsTest, FilterPopoverEditsTheQueryAndClearsAllButSearchAndSort)
{
    editQuery([](CollectionQuery& query) {
        query.text = "pika";
        query.sort = CollectionSort::name;
    });
    DesktopCollectionFilterPopover popover(*model);
    EXPECT_TRUE(popover.ownedToggle()->isChecked());
    EXPECT_FALSE(popover.ownedToggle()->isEnabled());
    // Search text and a chosen sort are already set, so a disabled clear button shows that neither
    // counts as a filter.
    EXPECT_FALSE(popover.clearButton()->isEnabled());
    EXPECT_EQ(popover.favoritesToggle()->objectName(), "collection.favorites");

    settleAfter([&] { popover.favoritesToggle()->click(); });
    EXPECT_TRUE(model->query().favoritesOnly);
    EXPECT_TRUE(popover.clearButton()->isEnabled());
    EXPECT_EQ(repository->browseQueries().back().offset, 0);

    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // emitted by hand to stand for the pick. Index 2 is the holofoil entry.
    settleAfter([&] {
        popover.foilPicker()->setCurrentIndex(2);
        emit popover.foilPicker()->activated(2);
    });
    EXPECT_EQ(model->query().foilType, FoilType::holofoil);

    // Two filters are active at this point, favorites and foil. Clearing must empty the query and
    // also bring the open controls back in line, with the foil picker at index 0, while the name
    // sort stays.
    settleAfter([&] { popover.clearButton()->click(); });
    EXPECT_EQ(model->query().activeFilterCount(), 0);
    EXPECT_EQ(model->query().sort, CollectionSort::name);
    EXPECT_FALSE(popover.favoritesToggle()->isChecked());
    EXPECT_EQ(popover.foilPicker()->currentIndex(), 0);
}

} // namespace
} // namespace tessavane

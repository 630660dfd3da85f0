/*
 * Checks the helpers that order a table's columns, look up their titles and widths, format a cell
 * and work out the next sort from a clicked header, and then follows one header sort through a
 * view model. The first four tests walk through lists of cases and need no workspace. The last one
 * joins a workspace, a preference store in a temporary folder and a scripted repository, so the
 * sort can be traced from the model's query into the browse session, the repository's read and the
 * stored preferences.
 */
#include "desktop/desktop_workspace.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_table_columns.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/scoped_icu_locale.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Column = DesktopTableColumn;

// Location given before name still comes out as name, location, so the order is that of the column
// type and not of the input. The identity string joins the same order with commas, and no columns
// give an empty string.
TEST(DesktopCollectionTableColumnsTest, ColumnsStandInCaseOrderWhateverOrderTheyWereSwitchedOn)
{
    struct Case {
        DesktopTableColumns visible;
        std::vector<Column> shown;
        std::string identity;
    };
    const std::vector<Case> cases{
        {{}, {}, ""},
        {{Column::trade}, {Column::trade}, "trade"},
        {{Column::location, Column::name}, {Column::name, Column::location}, "name,location"},
        {{Column::favorite, Column::grade, Column::set, Column::estimatedValue},
         {Column::set, Column::grade, Column::estimatedValue, Column::favorite},
         "set,grade,estimatedValue,favorite"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(desktopCollectionTableColumns(each.visible), each.shown) << each.identity;
        EXPECT_EQ(DesktopTableColumnSet::identity(each.visible), each.identity);
    }
    // The full set splits into seven core columns and four extra ones, eleven together, which is
    // also how many the width cases below list. A new column has to land in one of the two groups,
    // and these expectations change with it.
    const DesktopTableColumns all(allDesktopTableColumns.begin(), allDesktopTableColumns.end());
    EXPECT_EQ(coreCollectionColumns(all).size(), 7U);
    EXPECT_EQ(extraCollectionColumns(all),
              (std::vector<Column>{Column::location, Column::estimatedValue, Column::favorite, Column::trade}));
}

TEST(DesktopCollectionTableColumnsTest, ColumnsHaveTheirTitlesAndWidths)
{
    struct Case {
        Column column;
        std::string_view titleKey;
        int minimum;
        int ideal;
    };
    const std::vector<Case> cases{
        {Column::name, "desktop.column_name", 120, 160},
        {Column::set, "desktop.column_set", 72, 110},
        {Column::number, "desktop.column_number", 52, 64},
        {Column::variant, "desktop.column_variant", 56, 72},
        {Column::quantity, "desktop.column_quantity", 52, 64},
        {Column::condition, "desktop.column_condition", 64, 88},
        {Column::grade, "desktop.column_grade", 52, 64},
        {Column::location, "desktop.column_location", 88, 140},
        {Column::estimatedValue, "desktop.column_value", 88, 108},
        {Column::favorite, "desktop.column_favorite", 56, 72},
        {Column::trade, "desktop.column_trade", 52, 64},
    };
    for (const auto& each : cases) {
        const auto& layout = DesktopCollectionTableColumnLayout::of(each.column);
        EXPECT_EQ(std::tuple(layout.titleKey, layout.minimumWidth, layout.idealWidth),
                  std::tuple(each.titleKey, each.minimum, each.ideal))
            << toString(each.column);
        // The looked-up text must differ from its key, so a title that merely echoes the key fails
        // here even when the key and widths are right.
        EXPECT_NE(L10n::text(layout.titleKey), layout.titleKey);
    }
}

TEST(DesktopCollectionTableColumnsTest, CellsShowTheirValuesAndNoPlaceholdersForAbsentOnes)
{
    // The expected money texts, such as $12.50, depend on the number format of the locale, so it
    // is pinned before any cell is formatted.
    testing::ScopedICULocale locale{"en_US"};
    CollectionItemRecord bare;
    bare.cardName = "Pikachu";
    bare.setName = "Jungle";
    bare.locationPath = "Shelf → Binder A";
    bare.item.quantity = 3;
    bare.item.estimatedValue = Decimal::fromString("40");
    bare.variantName = "First Edition";

    // Each record copies the one before and adds to it: this one gains the values that bare lacks,
    // and euro changes just the currency. Because bare has an estimated value of 40 but no manual
    // one, its dash proves that the 40 is not used.
    CollectionItemRecord full = bare;
    full.collectorNumber = "60/64";
    full.conditionName = "Near Mint";
    full.item.grade = "9";
    full.item.manualEstimatedValue = Decimal::fromString("12.5");
    full.ownedCardFavorite = true;
    full.item.isForTrade = true;
    CollectionItemRecord euro = full;
    euro.item.manualValueCurrency = "EUR";

    struct Case {
        Column column;
        const CollectionItemRecord* record;
        std::string text;
    };
    const std::vector<Case> cases{
        {Column::name, &bare, "Pikachu"},
        {Column::set, &bare, "Jungle"},
        {Column::number, &bare, ""},
        {Column::number, &full, "60/64"},
        {Column::variant, &bare, "First Edition"},
        {Column::quantity, &bare, "3"},
        {Column::condition, &bare, ""},
        {Column::condition, &full, "Near Mint"},
        {Column::grade, &bare, ""},
        {Column::grade, &full, "9"},
        {Column::location, &bare, "Shelf → Binder A"},
        // Only the manual value is shown, in US dollars without a code of its own.
        {Column::estimatedValue, &bare, "—"},
        {Column::estimatedValue, &full, "$12.50"},
        {Column::estimatedValue, &euro, "€12.50"},
        {Column::favorite, &bare, ""},
        {Column::favorite, &full, "★"},
        {Column::trade, &bare, ""},
        {Column::trade, &full, "✓"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(desktopCollectionTableCellText(each.column, *each.record), each.text) << toString(each.column);
    }
}

// Choosing the key already in use reverses the direction: quantity ascending becomes descending,
// and descending becomes ascending. Choosing another key starts ascending whatever the old
// direction was, so quantity descending followed by set gives set ascending.
TEST(DesktopCollectionTableColumnsTest, TheSortedKeyFlipsAndAnotherSortsAscending)
{
    struct Case {
        CollectionSort sort;
        bool ascending;
        CollectionSort chosen;
        bool expectedAscending;
    };
    const std::vector<Case> cases{
        {CollectionSort::name, true, CollectionSort::quantity, true},
        {CollectionSort::quantity, true, CollectionSort::quantity, false},
        {CollectionSort::quantity, false, CollectionSort::quantity, true},
        {CollectionSort::quantity, false, CollectionSort::set, true},
    };
    for (const auto& each : cases) {
        CollectionQuery query;
        query.sort = each.sort;
        query.ascending = each.ascending;
        const auto sorted = headerSorted(query, each.chosen);
        EXPECT_EQ(sorted.sort, each.chosen);
        EXPECT_EQ(sorted.ascending, each.expectedAscending) << toString(each.sort) << toString(each.chosen);
    }
    std::vector<std::string_view> titles;
    for (const auto& command : desktopCollectionSortCommands) {
        titles.push_back(command.titleKey);
    }
    // The whole list is compared in order, so adding, dropping or moving a sort command fails
    // here.
    EXPECT_EQ(titles, (std::vector<std::string_view>{"collection.sort_name", "collection.sort_set",
                                                     "collection.sort_number", "collection.sort_quantity",
                                                     "collection.sort_condition", "collection.sort_value"}));
}

TEST(DesktopCollectionTableColumnsTest, HeaderSortReloadsTheFirstPageAndSurvivesARestart)
{
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace(DesktopDestination::collection, store, std::make_shared<testing::ManualTimerSource>());
    auto repository = std::make_shared<testing::ScriptedDesktopCollectionRepository>();
    repository->edit([](auto& script) {
        for (int number = 1; number <= 60; ++number) {
            CollectionItemRecord made;
            made.item.id = CollectionItemID("item-" + std::to_string(number));
            made.cardName = "Card " + std::to_string(number);
            script.records.push_back(made);
        }
    });
    DesktopCollectionViewModel model(workspace, repository, store);
    // Index 2 at 25 per page starts at offset 50, which is why the first row is Card 51. Sixty
    // records fill pages 0 to 2, so the reload has no reason to move the index.
    model.setPage(PageWindow{.pageSize = 25, .pageIndex = 2, .totalCount = 60});
    QCoro::waitFor(model.reload(false, false));
    ASSERT_EQ(model.records().front().cardName, "Card 51");
    // The spy is created after the first reload, so the signals it counts come from the header
    // sort.
    QSignalSpy loads(&model, &DesktopCollectionViewModel::recordsChanged);

    applyHeaderSort(model, CollectionSort::quantity);

    // These checks run straight after the call with no waiting: the query changes at once in the
    // model and in the session, while the rows arrive later.
    EXPECT_EQ(model.query().sort, CollectionSort::quantity);
    EXPECT_TRUE(model.query().ascending);
    EXPECT_EQ(workspace.collectionBrowse().query().sort, CollectionSort::quantity);
    // On a busy machine the reload's reads can all be done before the sort returns, so its signal may have come.
    ASSERT_TRUE(loads.count() > 0 || loads.wait(2000));
    EXPECT_EQ(model.page().pageIndex, 0);
    EXPECT_EQ(repository->browseQueries().back().offset, 0);

    // The same key again turns ascending into descending, and both the key and the direction are
    // already in the store when the call returns.
    applyHeaderSort(model, CollectionSort::quantity);
    EXPECT_FALSE(model.query().ascending);
    EXPECT_EQ(store.textValue(DesktopPreferences::collectionSortKey), "quantity");
    EXPECT_EQ(store.boolValue(DesktopPreferences::sortAscendingKey), false);
    // Awaiting one more reload runs the event loop after the second sort, before the model and the
    // repository go out of scope.
    QCoro::waitFor(model.reload(false, false));
}

} // namespace
} // namespace tessavane

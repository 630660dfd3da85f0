/*
 * Supplies the collection table with its column lists, cell texts and header sorting. Column lists
 * come from walking one fixed column order and keeping what the visible set contains, so the set
 * only filters and never decides the order. A cell is rendered from a single record by a switch
 * over the column. A header sort derives a new query from the model's current one, puts it in the
 * model, then stores the preferences and starts the reload.
 */
#include "features/collection/desktop_collection_table_columns.h"

#include "features/collection/collection_record_row.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/collection/collection_quick_metadata.h"
#include "ui/concurrency/detached.h"

#include <algorithm>

namespace tessavane {
namespace {

// Each row holds the column, its title key, its minimum width and its ideal width. Lookup goes by
// the column value and not by position, so the rows may stand in any order, but a column that is
// looked up must have one.
constexpr std::array<DesktopCollectionTableColumnLayout, 11> columnLayouts{{
    {DesktopTableColumn::name, "desktop.column_name", 120, 160},
    {DesktopTableColumn::set, "desktop.column_set", 72, 110},
    {DesktopTableColumn::number, "desktop.column_number", 52, 64},
    {DesktopTableColumn::variant, "desktop.column_variant", 56, 72},
    {DesktopTableColumn::quantity, "desktop.column_quantity", 52, 64},
    {DesktopTableColumn::condition, "desktop.column_condition", 64, 88},
    {DesktopTableColumn::grade, "desktop.column_grade", 52, 64},
    {DesktopTableColumn::location, "desktop.column_location", 88, 140},
    {DesktopTableColumn::estimatedValue, "desktop.column_value", 88, 108},
    {DesktopTableColumn::favorite, "desktop.column_favorite", 56, 72},
    {DesktopTableColumn::trade, "desktop.column_trade", 52, 64},
}};

// Index in allDesktopTableColumns where the extra group begins: 0 to 6 are core, 7 and up are
// extra. A column inserted before that border shifts the groups unless this number moves too.
constexpr auto coreCount = 7;

// The range is half open, so both groups can use coreCount as their border without a column
// appearing twice or dropping out.
std::vector<DesktopTableColumn> visibleOf(const DesktopTableColumns& visible, std::size_t first, std::size_t last)
{
    std::vector<DesktopTableColumn> result;
    for (std::size_t index = first; index < last; ++index) {
        if (visible.contains(allDesktopTableColumns[index])) {
            result.push_back(allDesktopTableColumns[index]);
        }
    }
    return result;
}

} // namespace

const std::array<DesktopCollectionSortCommand, 6> desktopCollectionSortCommands{{
    {"collection.sort_name", CollectionSort::name},
    {"collection.sort_set", CollectionSort::set},
    {"collection.sort_number", CollectionSort::collectorNumber},
    {"collection.sort_quantity", CollectionSort::quantity},
    {"collection.sort_condition", CollectionSort::condition},
    {"collection.sort_value", CollectionSort::estimatedValue},
}};

const DesktopCollectionTableColumnLayout& DesktopCollectionTableColumnLayout::of(DesktopTableColumn column)
{
    return *std::ranges::find(columnLayouts, column, &DesktopCollectionTableColumnLayout::column);
}

std::vector<DesktopTableColumn> coreCollectionColumns(const DesktopTableColumns& visible)
{
    return visibleOf(visible, 0, coreCount);
}

std::vector<DesktopTableColumn> extraCollectionColumns(const DesktopTableColumns& visible)
{
    return visibleOf(visible, coreCount, allDesktopTableColumns.size());
}

std::vector<DesktopTableColumn> desktopCollectionTableColumns(const DesktopTableColumns& visible)
{
    auto columns = coreCollectionColumns(visible);
    const auto extra = extraCollectionColumns(visible);
    columns.insert(columns.end(), extra.begin(), extra.end());
    return columns;
}

std::string desktopCollectionTableCellText(DesktopTableColumn column, const CollectionItemRecord& record)
{
    switch (column) {
    case DesktopTableColumn::name:
        return record.cardName;
    case DesktopTableColumn::set:
        return record.setName;
    case DesktopTableColumn::number:
        return record.collectorNumber.value_or("");
    case DesktopTableColumn::variant:
        return collectionRecordFoilText(record);
    case DesktopTableColumn::quantity:
        return L10n::resolved("%lld", "%lld", {FormatArgument{record.item.quantity}});
    case DesktopTableColumn::condition:
        return record.conditionName.value_or("");
    case DesktopTableColumn::grade:
        return record.item.grade.value_or("");
    case DesktopTableColumn::location:
        return record.locationPath;
    case DesktopTableColumn::estimatedValue:
        // A value without a currency is formatted as USD; the dash stands in when the formatter
        // yields no text.
        return MoneyFormatter::display(record.item.manualEstimatedValue,
                                       record.item.manualValueCurrency.value_or("USD"))
            .value_or("—");
    case DesktopTableColumn::favorite:
        return record.ownedCardFavorite ? L10n::text("★") : std::string();
    case DesktopTableColumn::trade:
        return record.item.isForTrade ? L10n::text("✓") : std::string();
    }
    // Every listed case returns, so only a value that matches none of them gets here.
    return {};
}

// Works on its own copy of the query. From name ascending, name again gives name descending;
// choosing set after that gives set ascending, because the direction is not carried over to a new
// key.
CollectionQuery headerSorted(CollectionQuery query, CollectionSort sort)
{
    if (query.sort == sort) {
        query.ascending = !query.ascending;
    } else {
        query.sort = sort;
        query.ascending = true;
    }
    return query;
}

void applyHeaderSort(DesktopCollectionViewModel& model, CollectionSort sort)
{
    // The query is replaced first, so that storing and reloading both follow the new sort.
    model.setQuery(headerSorted(model.query(), sort));
    model.persistPreferences();
    detached(model.reload(true, false), "reload the collection page");
}

} // namespace tessavane

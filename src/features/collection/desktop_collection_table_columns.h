#pragma once

#include "models/collection/collection_item_record.h"
#include "models/collection/collection_query.h"
#include "ui/settings/desktop_preferences.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class DesktopCollectionViewModel;

// One column of the collection table: its title key and its widths in points (no maximum).
struct DesktopCollectionTableColumnLayout {
    DesktopTableColumn column;
    std::string_view titleKey;
    int minimumWidth;
    int idealWidth;

    static const DesktopCollectionTableColumnLayout& of(DesktopTableColumn column);
};

// The visible columns of the first seven cases, in case order.
std::vector<DesktopTableColumn> coreCollectionColumns(const DesktopTableColumns& visible);
// The visible columns of the last four cases, in case order.
std::vector<DesktopTableColumn> extraCollectionColumns(const DesktopTableColumns& visible);
// The table's columns: the core group, then the extra group, whatever order they were switched on in.
std::vector<DesktopTableColumn> desktopCollectionTableColumns(const DesktopTableColumns& visible);

// A cell's text; the name column's text is the card name beside its thumbnail. Absent values show nothing, a
// missing manual value shows "—".
std::string desktopCollectionTableCellText(DesktopTableColumn column, const CollectionItemRecord& record);

// A sort command of the table's context menu.
struct DesktopCollectionSortCommand {
    std::string_view titleKey;
    CollectionSort sort;
};
extern const std::array<DesktopCollectionSortCommand, 6> desktopCollectionSortCommands;

// The same key flips the direction; another key sorts by it ascending.
CollectionQuery headerSorted(CollectionQuery query, CollectionSort sort);
// Sorts the model's query so, stores the preferences and starts a reload from the first page without waiting.
void applyHeaderSort(DesktopCollectionViewModel& model, CollectionSort sort);

} // namespace tessavane

/*
 * Translates between the desktop's view choices and the values kept in a PreferenceStore. Name
 * tables serve both directions: setters write what `toString` gives, and getters parse the stored
 * text and fall back to a default when that fails. The table columns have a table of their own
 * that also holds title keys and default visibility. Getters take the store as const, so a
 * fallback is returned but not written back.
 */
#include "ui/settings/desktop_preferences.h"

#include "foundation/json/enum_names.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"

#include <algorithm>

namespace tessavane {

namespace {

// These names are what the store holds: after renaming one, values saved under the old name read
// as the default.
constexpr auto startPageNames =
    enumNames<DesktopLibraryStartPage>({"start page"}, {
                                                           {DesktopLibraryStartPage::home, "home"},
                                                           {DesktopLibraryStartPage::collection, "collection"},
                                                           {DesktopLibraryStartPage::sets, "sets"},
                                                           {DesktopLibraryStartPage::pokedex, "pokedex"},
                                                       });

constexpr auto layoutNames =
    enumNames<DesktopCollectionLayout>({"collection layout"}, {
                                                                  {DesktopCollectionLayout::grid, "grid"},
                                                                  {DesktopCollectionLayout::list, "list"},
                                                                  {DesktopCollectionLayout::table, "table"},
                                                              });

constexpr auto gridSizeNames = enumNames<DesktopGridSize>({"grid size"}, {
                                                                             {DesktopGridSize::small, "small"},
                                                                             {DesktopGridSize::medium, "medium"},
                                                                             {DesktopGridSize::large, "large"},
                                                                         });

// One row joins all that is known of a column. A new column needs a row here besides its
// enumerator and its entry in `allDesktopTableColumns`.
struct ColumnRow {
    DesktopTableColumn column;
    std::string_view name;
    std::string_view titleKey;
    bool defaultVisible;
};

// The second field is stored and the third is only looked up for display, so they may differ:
// `estimatedValue` has the key "desktop.column_value". Eight of the eleven columns start visible.
constexpr ColumnRow columnRows[] = {
    {DesktopTableColumn::name, "name", "desktop.column_name", true},
    {DesktopTableColumn::set, "set", "desktop.column_set", true},
    {DesktopTableColumn::number, "number", "desktop.column_number", true},
    {DesktopTableColumn::variant, "variant", "desktop.column_variant", true},
    {DesktopTableColumn::quantity, "quantity", "desktop.column_quantity", true},
    {DesktopTableColumn::condition, "condition", "desktop.column_condition", true},
    {DesktopTableColumn::grade, "grade", "desktop.column_grade", true},
    {DesktopTableColumn::location, "location", "desktop.column_location", false},
    {DesktopTableColumn::estimatedValue, "estimatedValue", "desktop.column_value", true},
    {DesktopTableColumn::favorite, "favorite", "desktop.column_favorite", false},
    {DesktopTableColumn::trade, "trade", "desktop.column_trade", false},
};

const ColumnRow& columnRow(DesktopTableColumn column)
{
    for (const auto& row : columnRows) {
        if (row.column == column) {
            return row;
        }
    }
    // Each enumerator has a row, so this serves only a value outside the enumeration, which is
    // then treated as `name`.
    return columnRows[0];
}

// A Boolean of the store, or a number read as non-zero; anything else is false.
std::optional<bool> booleanReading(const PreferenceStore& store, std::string_view key)
{
    // This tests whether a Boolean is present, not whether it is true: a stored false is returned
    // here and does not fall through.
    if (const auto value = store.boolValue(key)) {
        return value;
    }
    if (const auto number = store.doubleValue(key)) {
        // A stored 0 reads as false; 1, 2 or -1 read as true.
        return *number != 0;
    }
    // The key exists but neither reading took its value. Answering false here leaves nullopt to
    // mean a missing key alone, which is when callers apply their own default.
    if (store.contains(key)) {
        return false;
    }
    return std::nullopt;
}

// The choice stored under `key`; `fallback` when none is stored or the stored text names none.
template <typename Choice>
Choice storedChoice(const PreferenceStore& store, std::string_view key,
                    std::optional<Choice> (*parse)(std::string_view), Choice fallback)
{
    // With "huge" stored as the grid size, `parse` gives nullopt and value_or supplies medium, the
    // same result as with no text at all.
    const auto text = store.textValue(key);
    return text ? parse(*text).value_or(fallback) : fallback;
}

} // namespace

std::string_view toString(DesktopLibraryStartPage value)
{
    return startPageNames.toString(value);
}

DesktopDestination desktopDestination(DesktopLibraryStartPage startPage)
{
    switch (startPage) {
    case DesktopLibraryStartPage::home:
        return DesktopDestination::home;
    case DesktopLibraryStartPage::collection:
        return DesktopDestination::collection;
    case DesktopLibraryStartPage::sets:
        return DesktopDestination::sets;
    case DesktopLibraryStartPage::pokedex:
        return DesktopDestination::pokedex;
    }
    // Reached only by a value outside the enumeration. Without a default label above, the compiler
    // can warn when a new start page has no case.
    return DesktopDestination::home;
}

std::string_view toString(DesktopCollectionLayout value)
{
    return layoutNames.toString(value);
}

std::string_view toString(DesktopGridSize value)
{
    return gridSizeNames.toString(value);
}

std::string_view toString(DesktopTableColumn value)
{
    return columnRow(value).name;
}

std::optional<DesktopLibraryStartPage> desktopLibraryStartPageFromString(std::string_view text)
{
    return startPageNames.fromString(text);
}

std::optional<DesktopCollectionLayout> desktopCollectionLayoutFromString(std::string_view text)
{
    return layoutNames.fromString(text);
}

std::optional<DesktopGridSize> desktopGridSizeFromString(std::string_view text)
{
    return gridSizeNames.fromString(text);
}

std::optional<DesktopTableColumn> desktopTableColumnFromString(std::string_view text)
{
    for (const auto& row : columnRows) {
        if (row.name == text) {
            return row.column;
        }
    }
    return std::nullopt;
}

std::string_view titleKey(DesktopTableColumn column)
{
    return columnRow(column).titleKey;
}

std::string title(DesktopTableColumn column)
{
    return L10n::text(titleKey(column));
}

namespace DesktopTableColumnSet {

const DesktopTableColumns& defaultVisible()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const DesktopTableColumns columns = [] {
        DesktopTableColumns visible;
        for (const auto& row : columnRows) {
            if (row.defaultVisible) {
                visible.insert(row.column);
            }
        }
        return visible;
    }();
    return columns;
}

std::vector<DesktopTableColumn> ordered(const DesktopTableColumns& columns)
{
    return {columns.begin(), columns.end()};
}

std::string identity(const DesktopTableColumns& columns)
{
    std::string joined;
    for (const auto column : ordered(columns)) {
        // No column name is empty, so `joined` is empty only before the first one and commas fall
        // strictly between names. The set {number, name} gives "name,number" in whatever order it
        // was filled, and an empty set gives an empty string.
        if (!joined.empty()) {
            joined += ',';
        }
        joined += toString(column);
    }
    return joined;
}

} // namespace DesktopTableColumnSet

namespace DesktopPreferences {

DesktopLibraryStartPage startPage(const PreferenceStore& store)
{
    return storedChoice(store, startPageKey, &desktopLibraryStartPageFromString, DesktopLibraryStartPage::home);
}

void setStartPage(DesktopLibraryStartPage value, PreferenceStore& store)
{
    // Uses the same name table that `startPage` parses with, so each choice reads back as itself.
    store.setText(startPageKey, std::string(toString(value)));
}

DesktopCollectionLayout layout(const PreferenceStore& store)
{
    return storedChoice(store, collectionLayoutKey, &desktopCollectionLayoutFromString, DesktopCollectionLayout::grid);
}

void setLayout(DesktopCollectionLayout value, PreferenceStore& store)
{
    store.setText(collectionLayoutKey, std::string(toString(value)));
}

DesktopGridSize gridSize(const PreferenceStore& store)
{
    return storedChoice(store, gridSizeKey, &desktopGridSizeFromString, DesktopGridSize::medium);
}

void setGridSize(DesktopGridSize value, PreferenceStore& store)
{
    store.setText(gridSizeKey, std::string(toString(value)));
}

bool inspectorVisible(const PreferenceStore& store)
{
    // A missing key shows the inspector, while a stored false or 0 hides it.
    return booleanReading(store, inspectorVisibleKey).value_or(true);
}

CollectionSort sort(const PreferenceStore& store)
{
    return storedChoice(store, collectionSortKey, &collectionSortFromString, CollectionSort::recentlyAdded);
}

bool sortAscending(const PreferenceStore& store)
{
    // The default equals what an unreadable value gives, so here both cases mean descending.
    return booleanReading(store, sortAscendingKey).value_or(false);
}

DesktopTableColumns tableColumns(const PreferenceStore& store)
{
    DesktopTableColumns columns;
    // value_or returns the list by value, so the loop keeps it alive after the temporary optional
    // is gone. Unknown names are skipped singly and repeats merge in the set: "name", "old",
    // "name" reads as the `name` column alone.
    for (const auto& text : store.textListValue(tableColumnsKey).value_or(std::vector<std::string>{})) {
        if (const auto column = desktopTableColumnFromString(text)) {
            columns.insert(*column);
        }
    }
    // An empty result covers a missing list, an empty one and one with only unknown names; the
    // caller thus gets at least one column in each case.
    return columns.empty() ? DesktopTableColumnSet::defaultVisible() : columns;
}

void saveTableColumns(const DesktopTableColumns& columns, PreferenceStore& store)
{
    // Both operands are const sets that outlive this call, so `saved` refers to one of them
    // without a copy. An empty set is written out as the eight default names.
    const auto& saved = columns.empty() ? DesktopTableColumnSet::defaultVisible() : columns;
    std::vector<std::string> texts;
    texts.reserve(saved.size());
    for (const auto column : saved) {
        texts.emplace_back(toString(column));
    }
    // The stored order is alphabetical, not the display order: name, set, number is written as
    // name, number, set. Reading loses nothing by this, as `tableColumns` inserts into a set that
    // restores the display order.
    std::sort(texts.begin(), texts.end());
    store.setTextList(tableColumnsKey, texts);
    store.setInteger(tableColumnPreferenceVersionKey, 1);
}

} // namespace DesktopPreferences

} // namespace tessavane

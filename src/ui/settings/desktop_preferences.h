#pragma once

#include "models/collection/collection_sort.h"
#include "ui/navigation/desktop_destination.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class PreferenceStore;

// The page shown at start; each names the destination of the same name.
enum class DesktopLibraryStartPage { home, collection, sets, pokedex };
enum class DesktopCollectionLayout { grid, list, table };
enum class DesktopGridSize { small, medium, large };
// The columns the collection table can show, in their display order.
enum class DesktopTableColumn {
    name,
    set,
    number,
    variant,
    quantity,
    condition,
    grade,
    location,
    estimatedValue,
    favorite,
    trade,
};

inline constexpr std::array<DesktopLibraryStartPage, 4> allDesktopLibraryStartPages{
    DesktopLibraryStartPage::home, DesktopLibraryStartPage::collection, DesktopLibraryStartPage::sets,
    DesktopLibraryStartPage::pokedex};
inline constexpr std::array<DesktopCollectionLayout, 3> allDesktopCollectionLayouts{
    DesktopCollectionLayout::grid, DesktopCollectionLayout::list, DesktopCollectionLayout::table};
inline constexpr std::array<DesktopGridSize, 3> allDesktopGridSizes{DesktopGridSize::small, DesktopGridSize::medium,
                                                                    DesktopGridSize::large};
inline constexpr std::array<DesktopTableColumn, 11> allDesktopTableColumns{
    DesktopTableColumn::name,     DesktopTableColumn::set,      DesktopTableColumn::number,
    DesktopTableColumn::variant,  DesktopTableColumn::quantity, DesktopTableColumn::condition,
    DesktopTableColumn::grade,    DesktopTableColumn::location, DesktopTableColumn::estimatedValue,
    DesktopTableColumn::favorite, DesktopTableColumn::trade};

// A set of columns iterates in display order, as the enumeration's order is the display order.
using DesktopTableColumns = std::set<DesktopTableColumn>;

std::string_view toString(DesktopLibraryStartPage value);
// The destination named by a start page.
DesktopDestination desktopDestination(DesktopLibraryStartPage startPage);
std::string_view toString(DesktopCollectionLayout value);
std::string_view toString(DesktopGridSize value);
std::string_view toString(DesktopTableColumn value);
// Each gives none for any text but an exact raw value.
std::optional<DesktopLibraryStartPage> desktopLibraryStartPageFromString(std::string_view text);
std::optional<DesktopCollectionLayout> desktopCollectionLayoutFromString(std::string_view text);
std::optional<DesktopGridSize> desktopGridSizeFromString(std::string_view text);
std::optional<DesktopTableColumn> desktopTableColumnFromString(std::string_view text);

std::string_view titleKey(DesktopTableColumn column);
std::string title(DesktopTableColumn column);

namespace DesktopTableColumnSet {

// The columns shown when nothing usable is stored.
const DesktopTableColumns& defaultVisible();
// The columns in display order.
std::vector<DesktopTableColumn> ordered(const DesktopTableColumns& columns);
// The raw values in display order joined with ","; the collection table's identity.
std::string identity(const DesktopTableColumns& columns);

} // namespace DesktopTableColumnSet

// The desktop window's stored view preferences. Nothing is cached: each read and write is one call on the store.
namespace DesktopPreferences {

inline constexpr std::string_view startPageKey = "tessavane.desktop.startPage";
inline constexpr std::string_view collectionLayoutKey = "tessavane.desktop.collectionLayout";
inline constexpr std::string_view gridSizeKey = "tessavane.desktop.gridSize";
inline constexpr std::string_view inspectorVisibleKey = "tessavane.desktop.inspectorVisible";
inline constexpr std::string_view tableColumnsKey = "tessavane.desktop.tableColumns";
inline constexpr std::string_view tableColumnPreferenceVersionKey = "tessavane.desktop.tableColumnPreferenceVersion";
inline constexpr std::string_view collectionSortKey = "tessavane.desktop.collectionSort";
inline constexpr std::string_view sortAscendingKey = "tessavane.desktop.sortAscending";

// Missing or unrecognised values read as home, grid, medium, visible, recentlyAdded and descending.
DesktopLibraryStartPage startPage(const PreferenceStore& store);
void setStartPage(DesktopLibraryStartPage value, PreferenceStore& store);
DesktopCollectionLayout layout(const PreferenceStore& store);
void setLayout(DesktopCollectionLayout value, PreferenceStore& store);
DesktopGridSize gridSize(const PreferenceStore& store);
void setGridSize(DesktopGridSize value, PreferenceStore& store);
// True only when nothing is stored under the key; a value of another kind reads false.
bool inspectorVisible(const PreferenceStore& store);
CollectionSort sort(const PreferenceStore& store);
bool sortAscending(const PreferenceStore& store);

// The stored columns that name a column; the default ones when none do.
DesktopTableColumns tableColumns(const PreferenceStore& store);
// Stores the raw values sorted as text (the default columns for an empty set) and the version 1.
void saveTableColumns(const DesktopTableColumns& columns, PreferenceStore& store);

} // namespace DesktopPreferences

} // namespace tessavane

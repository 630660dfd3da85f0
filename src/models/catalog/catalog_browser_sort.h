#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Sort of the catalog browser's series list; stored as the case name.
enum class CatalogSeriesSort {
    title,
    yearPublished,
    cardCount,
    setCount,
};

inline constexpr std::array<CatalogSeriesSort, 4> allCatalogSeriesSorts{
    CatalogSeriesSort::title, CatalogSeriesSort::yearPublished, CatalogSeriesSort::cardCount,
    CatalogSeriesSort::setCount};

std::string_view toString(CatalogSeriesSort sort);
std::optional<CatalogSeriesSort> catalogSeriesSortFromString(std::string_view text);
// Localization key of the sort's name.
std::string_view titleKey(CatalogSeriesSort sort);

// Sort of the catalog browser's set list; stored as the case name.
enum class CatalogSetSort {
    title,
    yearPublished,
    cardCount,
    series,
};

inline constexpr std::array<CatalogSetSort, 4> allCatalogSetSorts{CatalogSetSort::title, CatalogSetSort::yearPublished,
                                                                  CatalogSetSort::cardCount, CatalogSetSort::series};

std::string_view toString(CatalogSetSort sort);
std::optional<CatalogSetSort> catalogSetSortFromString(std::string_view text);
std::string_view titleKey(CatalogSetSort sort);

// The current sorts as the browser's sort control shows them.
struct CatalogBrowserSortState {
    CatalogSeriesSort seriesSort = CatalogSeriesSort::yearPublished;
    bool seriesAscending = false;
    CatalogSetSort setSort = CatalogSetSort::yearPublished;
    bool setAscending = false;

    // Describes the series sort when the series list is shown, else the set sort.
    std::string controlTitle(bool usesSeriesSort) const;
    // "<sort name>, <ascending|descending>", localized.
    static std::string controlTitle(CatalogSeriesSort sort, bool ascending);
    static std::string controlTitle(CatalogSetSort sort, bool ascending);
};

} // namespace tessavane

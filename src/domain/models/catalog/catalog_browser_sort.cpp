/*
 * Gives the sort orders their names and localized titles, and builds the title of the sort control
 * with its direction. One table serves series and another serves sets, and the position of an
 * entry is the numeric value of its enum constant. Names and title keys are looked up by that
 * position, and parsing a name casts the position back to the enum.
 */
#include "domain/models/catalog/catalog_browser_sort.h"

#include "foundation/localization/l10n.h"

namespace tessavane {
namespace {

struct SortEntry {
    std::string_view name;
    std::string_view titleKey;
};

// Rows must stay in the order of the CatalogSeriesSort constants; swapping two would exchange
// their names and titles without a compile error.
constexpr std::array<SortEntry, 4> seriesSortEntries{{
    {"title", "sets.sort_title"},
    {"yearPublished", "sets.sort_year"},
    {"cardCount", "sets.sort_card_count"},
    {"setCount", "sets.sort_set_count"},
}};

constexpr std::array<SortEntry, 4> setSortEntries{{
    {"title", "sets.sort_title"},
    {"yearPublished", "sets.sort_year"},
    {"cardCount", "sets.sort_card_count"},
    {"series", "sets.sort_series"},
}};

template <typename Sort>
std::optional<Sort> sortFromString(const std::array<SortEntry, 4>& entries, std::string_view text)
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].name == text) {
            // "cardCount" is found at index 2, so the result is the constant with value 2.
            return static_cast<Sort>(index);
        }
    }
    return std::nullopt;
}

std::string titleWithDirection(std::string_view key, bool ascending)
{
    return L10n::text(key) + ", " + L10n::text(ascending ? "sets.sort_ascending" : "sets.sort_descending");
}

} // namespace

std::string_view toString(CatalogSeriesSort sort)
{
    // A value beyond the table, such as 4, makes at throw std::out_of_range.
    return seriesSortEntries.at(static_cast<std::size_t>(sort)).name;
}

std::optional<CatalogSeriesSort> catalogSeriesSortFromString(std::string_view text)
{
    return sortFromString<CatalogSeriesSort>(seriesSortEntries, text);
}

std::string_view titleKey(CatalogSeriesSort sort)
{
    return seriesSortEntries.at(static_cast<std::size_t>(sort)).titleKey;
}

std::string_view toString(CatalogSetSort sort)
{
    return setSortEntries.at(static_cast<std::size_t>(sort)).name;
}

std::optional<CatalogSetSort> catalogSetSortFromString(std::string_view text)
{
    return sortFromString<CatalogSetSort>(setSortEntries, text);
}

std::string_view titleKey(CatalogSetSort sort)
{
    return setSortEntries.at(static_cast<std::size_t>(sort)).titleKey;
}

std::string CatalogBrowserSortState::controlTitle(bool usesSeriesSort) const
{
    // Series and sets each have their own order and direction, so changing the flag does not carry
    // a direction over.
    return usesSeriesSort ? controlTitle(seriesSort, seriesAscending) : controlTitle(setSort, setAscending);
}

std::string CatalogBrowserSortState::controlTitle(CatalogSeriesSort sort, bool ascending)
{
    return titleWithDirection(titleKey(sort), ascending);
}

std::string CatalogBrowserSortState::controlTitle(CatalogSetSort sort, bool ascending)
{
    return titleWithDirection(titleKey(sort), ascending);
}

} // namespace tessavane

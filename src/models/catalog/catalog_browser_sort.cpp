/*
 * Gives the catalog browser's two sort enums their stored names and their localized titles. The
 * name tables serve both directions, so preferences can save a sort as text and read it back. The
 * titles go through a separate set of arrays, indexed by enum position, whose keys are looked up
 * and joined with the direction for the sort control.
 */
#include "models/catalog/catalog_browser_sort.h"

#include "foundation/json/enum_names.h"
#include "foundation/localization/l10n.h"

namespace tessavane {
namespace {

// Saved preferences hold these names, so renaming one cuts off the choices already stored under
// it.
constexpr auto seriesSortNames =
    enumNames<CatalogSeriesSort>({}, {
                                         {CatalogSeriesSort::title, "title"},
                                         {CatalogSeriesSort::yearPublished, "yearPublished"},
                                         {CatalogSeriesSort::cardCount, "cardCount"},
                                         {CatalogSeriesSort::setCount, "setCount"},
                                     });

constexpr auto setSortNames = enumNames<CatalogSetSort>({}, {
                                                                {CatalogSetSort::title, "title"},
                                                                {CatalogSetSort::yearPublished, "yearPublished"},
                                                                {CatalogSetSort::cardCount, "cardCount"},
                                                                {CatalogSetSort::series, "series"},
                                                            });

// Indexed by the sort's declaration order.
constexpr std::array<std::string_view, 4> seriesSortTitleKeys{"sets.sort_title", "sets.sort_year",
                                                              "sets.sort_card_count", "sets.sort_set_count"};
// Shares its first three keys with the series list; only the last position differs, as sets sort
// by series where series sort by set count.
constexpr std::array<std::string_view, 4> setSortTitleKeys{"sets.sort_title", "sets.sort_year", "sets.sort_card_count",
                                                           "sets.sort_series"};

// The key is looked up first and the direction appended after a comma, so both parts follow the
// current language but their order is fixed.
std::string titleWithDirection(std::string_view key, bool ascending)
{
    return L10n::text(key) + ", " + L10n::text(ascending ? "sets.sort_ascending" : "sets.sort_descending");
}

} // namespace

std::string_view toString(CatalogSeriesSort sort)
{
    return seriesSortNames.toString(sort);
}

std::optional<CatalogSeriesSort> catalogSeriesSortFromString(std::string_view text)
{
    return seriesSortNames.fromString(text);
}

std::string_view titleKey(CatalogSeriesSort sort)
{
    // Position is the only link between enum and keys: setCount is 3 and gives
    // "sets.sort_set_count". Reordering the enum means reordering the array, and a value past its
    // end makes at() throw std::out_of_range.
    return seriesSortTitleKeys.at(static_cast<std::size_t>(sort));
}

std::string_view toString(CatalogSetSort sort)
{
    return setSortNames.toString(sort);
}

std::optional<CatalogSetSort> catalogSetSortFromString(std::string_view text)
{
    return setSortNames.fromString(text);
}

std::string_view titleKey(CatalogSetSort sort)
{
    return setSortTitleKeys.at(static_cast<std::size_t>(sort));
}

std::string CatalogBrowserSortState::controlTitle(bool usesSeriesSort) const
{
    // The enum type of the first argument selects the static overload, and each sort travels with
    // its own direction.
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

/*
 * Reads and writes the catalog browser's view style, browse kind and sorts as small text and
 * boolean values in a preference store passed in by the caller. Nothing is cached here, so each
 * read goes to the store. Reading the sorts through sortState first runs a one-time upgrade, which
 * may write to the store, and then fills in defaults for whatever is still absent.
 */
#include "models/catalog/catalog_browser_preferences.h"

#include "foundation/preferences/preference_store.h"

namespace tessavane::CatalogBrowserPreferences {
namespace {

// These strings are the storage format: after changing one, values saved under the old key are no
// longer found and the defaults return.
constexpr std::string_view viewStyleKey = "sets.viewStyle";
constexpr std::string_view browseKindKey = "sets.browseKind";
constexpr std::string_view seriesSortKey = "sets.seriesSort";
constexpr std::string_view seriesAscendingKey = "sets.seriesSortAscending";
constexpr std::string_view setSortKey = "sets.setSort";
constexpr std::string_view setAscendingKey = "sets.setAscending";
constexpr std::string_view sortPreferenceVersionKey = "sets.sortPreferenceVersion";

constexpr CatalogSeriesSort defaultSeriesSort = CatalogSeriesSort::yearPublished;
constexpr CatalogSetSort defaultSetSort = CatalogSetSort::yearPublished;

// Earlier versions defaulted to title, ascending: a list still there (or with only its direction stored as
// ascending) was never chosen by the user.
template <typename Sort> bool hasLegacyDefault(const std::optional<Sort>& sort, std::optional<bool> ascending)
{
    // Title with no direction counts as legacy, and so does no sort with ascending true. Title
    // with ascending false does not, since its direction was changed. With neither value stored
    // the result is false, and sortState supplies the defaults without a write.
    const bool sortIsLegacy = (sort && *sort == Sort::title) || (!sort && ascending.has_value());
    const bool directionIsLegacy = !ascending || *ascending;
    return sortIsLegacy && directionIsLegacy;
}

std::optional<CatalogSetSort> storedSetSort(const PreferenceStore& defaults)
{
    const auto text = defaults.textValue(setSortKey);
    return text ? catalogSetSortFromString(*text) : std::nullopt;
}

std::optional<CatalogSeriesSort> storedSeriesSort(const PreferenceStore& defaults)
{
    const auto text = defaults.textValue(seriesSortKey);
    return text ? catalogSeriesSortFromString(*text) : std::nullopt;
}

} // namespace

CollectionViewStyle viewStyle(const PreferenceStore& defaults)
{
    // An absent value compares unequal to the literal, so an empty store gives grid.
    return defaults.textValue(viewStyleKey) == "list" ? CollectionViewStyle::list : CollectionViewStyle::grid;
}

CatalogBrowseKind browseKind(const PreferenceStore& defaults)
{
    return defaults.textValue(browseKindKey) == "series" ? CatalogBrowseKind::series : CatalogBrowseKind::sets;
}

void migrateLegacyDefaultSortIfNeeded(PreferenceStore& defaults)
{
    const auto version = defaults.integerValue(sortPreferenceVersionKey);
    // An absent, zero or negative version means the upgrade has yet to run. Once it is marked, a
    // user who picks title ascending keeps it.
    if (version && *version > 0) {
        return;
    }
    if (hasLegacyDefault(storedSetSort(defaults), defaults.boolValue(setAscendingKey))) {
        saveSetSort(defaultSetSort, false, defaults);
    }
    if (hasLegacyDefault(storedSeriesSort(defaults), defaults.boolValue(seriesAscendingKey))) {
        saveSeriesSort(defaultSeriesSort, false, defaults);
    }
    // Written last, so a run cut short before this point repeats; lists already moved to year
    // published no longer match the legacy test and are left alone.
    defaults.setInteger(sortPreferenceVersionKey, 1);
}

CatalogBrowserSortState sortState(PreferenceStore& defaults)
{
    // Has to come before the reads below, which would otherwise return the old title sort.
    migrateLegacyDefaultSortIfNeeded(defaults);
    return CatalogBrowserSortState{
        .seriesSort = storedSeriesSort(defaults).value_or(defaultSeriesSort),
        .seriesAscending = defaults.boolValue(seriesAscendingKey).value_or(false),
        .setSort = storedSetSort(defaults).value_or(defaultSetSort),
        .setAscending = defaults.boolValue(setAscendingKey).value_or(false),
    };
}

void saveSeriesSort(CatalogSeriesSort sort, bool ascending, PreferenceStore& defaults)
{
    defaults.setText(seriesSortKey, std::string(toString(sort)));
    defaults.setBool(seriesAscendingKey, ascending);
}

void saveSetSort(CatalogSetSort sort, bool ascending, PreferenceStore& defaults)
{
    defaults.setText(setSortKey, std::string(toString(sort)));
    defaults.setBool(setAscendingKey, ascending);
}

} // namespace tessavane::CatalogBrowserPreferences

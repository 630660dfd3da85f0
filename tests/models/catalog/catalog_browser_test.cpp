/*
 * Checks how the catalog browser's sort choices, view style and browse kind are turned into text,
 * stored and read back, and when a search counts as having text. The preference tests write raw
 * keys into a PreferenceStore in a temporary folder and read them through
 * CatalogBrowserPreferences, so they pin the key names as well as the results. Reading the sort
 * state also runs the upgrade of old sort defaults, which the version key holds back once it has
 * run. A test that wants stored sorts left alone must therefore set that version first.
 */
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "models/catalog/catalog_browser_preferences.h"
#include "models/catalog/catalog_browser_request.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogBrowserSortTest, TextsOfBothSorts)
{
    // An empty optional means that the list in question does not know the text as a sort.
    struct Case {
        std::string_view text;
        std::optional<CatalogSeriesSort> seriesSort;
        std::optional<CatalogSetSort> setSort;
    };
    // The two lists share three sorts, while "setCount" belongs to series alone and "series" to
    // sets alone. "Title" fails for both because the match is case-sensitive.
    const Case cases[] = {
        {"title", CatalogSeriesSort::title, CatalogSetSort::title},
        {"yearPublished", CatalogSeriesSort::yearPublished, CatalogSetSort::yearPublished},
        {"cardCount", CatalogSeriesSort::cardCount, CatalogSetSort::cardCount},
        {"setCount", CatalogSeriesSort::setCount, std::nullopt},
        {"series", std::nullopt, CatalogSetSort::series},
        {"Title", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(catalogSeriesSortFromString(testCase.text), testCase.seriesSort) << testCase.text;
        EXPECT_EQ(catalogSetSortFromString(testCase.text), testCase.setSort) << testCase.text;
    }
    // The round trip runs over the full arrays, so a sort added to them is checked even without a
    // row in the table above.
    for (const auto sort : allCatalogSeriesSorts) {
        EXPECT_EQ(catalogSeriesSortFromString(toString(sort)), sort);
    }
    for (const auto sort : allCatalogSetSorts) {
        EXPECT_EQ(catalogSetSortFromString(toString(sort)), sort);
    }
}

TEST(CatalogBrowserSortTest, ControlTitleDescribesTheShownList)
{
    // The two halves differ in both sort and direction, so a title built from the wrong half would
    // show.
    const CatalogBrowserSortState state{.seriesSort = CatalogSeriesSort::setCount,
                                        .seriesAscending = false,
                                        .setSort = CatalogSetSort::series,
                                        .setAscending = true};
    // True asks for the series list, giving the set count, descending; false asks for the set
    // list, giving the series sort, ascending.
    EXPECT_EQ(state.controlTitle(true), L10n::text("sets.sort_set_count") + ", " + L10n::text("sets.sort_descending"));
    EXPECT_EQ(state.controlTitle(false), L10n::text("sets.sort_series") + ", " + L10n::text("sets.sort_ascending"));
    // The static overloads take a sort and its direction without a state, and the type of the sort
    // picks the list.
    EXPECT_EQ(CatalogBrowserSortState::controlTitle(CatalogSetSort::yearPublished, false),
              L10n::text("sets.sort_year") + ", " + L10n::text("sets.sort_descending"));
    EXPECT_EQ(CatalogBrowserSortState::controlTitle(CatalogSeriesSort::cardCount, true),
              L10n::text("sets.sort_card_count") + ", " + L10n::text("sets.sort_ascending"));
}

TEST(CatalogBrowserRequestTest, SearchTextMustNotBeBlank)
{
    // Spaces, line breaks and tabs alone count as blank, while blanks around a word do not matter.
    EXPECT_FALSE(CatalogBrowserRequest{.text = " \n\t "}.hasSearchText());
    EXPECT_FALSE(CatalogBrowserRequest{}.hasSearchText());
    EXPECT_TRUE(CatalogBrowserRequest{.text = " pika "}.hasSearchText());
}

// Members are built in the order declared, so the folder exists before the store is given a path
// in it, and it is destroyed after the store.
class CatalogBrowserPreferencesTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
};

TEST_F(CatalogBrowserPreferencesTest, EmptyStoreStartsOnTheDefaults)
{
    // With nothing stored the upgrade writes no sort of its own. It records just the version, and
    // the defaults below come from reading.
    CatalogBrowserPreferences::migrateLegacyDefaultSortIfNeeded(defaults);
    EXPECT_FALSE(defaults.contains("sets.setSort"));
    EXPECT_FALSE(defaults.contains("sets.seriesSort"));
    EXPECT_EQ(defaults.integerValue("sets.sortPreferenceVersion"), 1);

    EXPECT_EQ(CatalogBrowserPreferences::viewStyle(defaults), CollectionViewStyle::grid);
    EXPECT_EQ(CatalogBrowserPreferences::browseKind(defaults), CatalogBrowseKind::sets);
    const auto state = CatalogBrowserPreferences::sortState(defaults);
    EXPECT_EQ(state.seriesSort, CatalogSeriesSort::yearPublished);
    EXPECT_FALSE(state.seriesAscending);
    EXPECT_EQ(state.setSort, CatalogSetSort::yearPublished);
    EXPECT_FALSE(state.setAscending);
}

TEST_F(CatalogBrowserPreferencesTest, LegacyDefaultUpgradePerList)
{
    // The first two optionals are what is stored beforehand, the last two what must be stored
    // afterwards; an empty one means that the key is absent.
    struct Case {
        const char* name;
        std::optional<std::string> sort;
        std::optional<bool> ascending;
        std::optional<std::string> expectedSort;
        std::optional<bool> expectedAscending;
    };
    // An ascending title is the old default and becomes yearPublished descending. An absent or
    // unknown sort stored with ascending true is treated the same way, and so is a title with no
    // direction. An unknown sort without a direction stays as it is, as does any descending or
    // card count choice here.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"only ascending", std::nullopt, true, "yearPublished", false},
        {"only descending", std::nullopt, false, std::nullopt, false},
        {"title without direction", "title", std::nullopt, "yearPublished", false},
        {"title ascending", "title", true, "yearPublished", false},
        {"title descending", "title", false, "title", false},
        {"card count ascending", "cardCount", true, "cardCount", true},
        {"unknown sort, no direction", "bogus", std::nullopt, "bogus", std::nullopt},
        {"unknown sort ascending", "bogus", true, "yearPublished", false},
    };
    // Both lists must follow the same rules, so each case runs once per pair of keys.
    const std::pair<const char*, const char*> lists[] = {{"sets.setSort", "sets.setAscending"},
                                                         {"sets.seriesSort", "sets.seriesSortAscending"}};
    for (const auto& [sortKey, ascendingKey] : lists) {
        for (const auto& testCase : cases) {
            SCOPED_TRACE(std::string(sortKey) + ": " + testCase.name);
            // Each case needs a fresh store, because the upgrade records its version and would not
            // run again on a shared one.
            testing::TemporaryDirectory caseFolder;
            PreferenceStore store(caseFolder / "defaults.json");
            if (testCase.sort) {
                store.setText(sortKey, *testCase.sort);
            }
            if (testCase.ascending) {
                store.setBool(ascendingKey, *testCase.ascending);
            }
            CatalogBrowserPreferences::migrateLegacyDefaultSortIfNeeded(store);
            EXPECT_EQ(store.textValue(sortKey), testCase.expectedSort);
            EXPECT_EQ(store.boolValue(ascendingKey), testCase.expectedAscending);
        }
    }
}

TEST_F(CatalogBrowserPreferencesTest, ListsAreJudgedOnTheirOwn)
{
    // No direction is stored for the sets, so their title counts as the old default. The series'
    // card count is a real choice and survives the same upgrade.
    defaults.setText("sets.setSort", "title");
    defaults.setText("sets.seriesSort", "cardCount");
    defaults.setBool("sets.seriesSortAscending", true);
    // No explicit upgrade call comes before this: sortState runs it before it reads.
    const auto state = CatalogBrowserPreferences::sortState(defaults);
    EXPECT_EQ(state.setSort, CatalogSetSort::yearPublished);
    EXPECT_FALSE(state.setAscending);
    EXPECT_EQ(state.seriesSort, CatalogSeriesSort::cardCount);
    EXPECT_TRUE(state.seriesAscending);
}

TEST_F(CatalogBrowserPreferencesTest, UpgradeRunsOnceUnlessVersionIsAPositiveInteger)
{
    CatalogBrowserPreferences::migrateLegacyDefaultSortIfNeeded(defaults);
    // Title ascending looks just like the old default, but it is saved after the upgrade, so the
    // recorded version must protect it.
    CatalogBrowserPreferences::saveSetSort(CatalogSetSort::title, true, defaults);
    EXPECT_EQ(CatalogBrowserPreferences::sortState(defaults).setSort, CatalogSetSort::title);
    EXPECT_TRUE(CatalogBrowserPreferences::sortState(defaults).setAscending);

    // Zero is not a positive version, so the next read upgrades again and replaces the saved
    // title.
    defaults.setInteger("sets.sortPreferenceVersion", 0);
    EXPECT_EQ(CatalogBrowserPreferences::sortState(defaults).setSort, CatalogSetSort::yearPublished);

    CatalogBrowserPreferences::saveSetSort(CatalogSetSort::title, true, defaults);
    // The text "1" is not the integer 1, so the upgrade runs once more.
    defaults.setText("sets.sortPreferenceVersion", "1");
    EXPECT_EQ(CatalogBrowserPreferences::sortState(defaults).setSort, CatalogSetSort::yearPublished);
}

TEST_F(CatalogBrowserPreferencesTest, ReadingRulesAreExact)
{
    defaults.setText("sets.viewStyle", "List");
    defaults.setText("sets.browseKind", "Series");
    // Keeps the upgrade from running, so that the direction below is decided by the reading rule
    // alone.
    defaults.setInteger("sets.sortPreferenceVersion", 1);
    // A direction stored as text is not a boolean. It is ignored, and the default, descending,
    // applies.
    defaults.setText("sets.setAscending", "true");
    EXPECT_EQ(CatalogBrowserPreferences::viewStyle(defaults), CollectionViewStyle::grid);
    EXPECT_EQ(CatalogBrowserPreferences::browseKind(defaults), CatalogBrowseKind::sets);
    EXPECT_FALSE(CatalogBrowserPreferences::sortState(defaults).setAscending);

    defaults.setText("sets.viewStyle", "list");
    defaults.setText("sets.browseKind", "series");
    EXPECT_EQ(CatalogBrowserPreferences::viewStyle(defaults), CollectionViewStyle::list);
    EXPECT_EQ(CatalogBrowserPreferences::browseKind(defaults), CatalogBrowseKind::series);
}

} // namespace
} // namespace tessavane

/*
 * Checks how desktop view settings are read from and written to a preference store backed by a
 * file in a temporary folder. Settings are kept as raw texts, and reading turns each one back into
 * an enumerator or falls back to a default when the text is not known. Table columns are kept as a
 * list and follow extra rules for unknown, empty and unsorted entries. Many tests write to the
 * store directly, so that reading is checked apart from the setters.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/settings/desktop_preferences.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using enum DesktopTableColumn;

// The folder is declared first because the store's path is built from it, and so that it is
// removed after the store is gone. Each test gets a new pair and starts with nothing stored.
class DesktopPreferencesTest : public ::testing::Test {
protected:
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
};

TEST_F(DesktopPreferencesTest, NothingStoredReadsTheDefaults)
{
    EXPECT_EQ(DesktopPreferences::startPage(store), DesktopLibraryStartPage::home);
    EXPECT_EQ(DesktopPreferences::layout(store), DesktopCollectionLayout::grid);
    EXPECT_EQ(DesktopPreferences::gridSize(store), DesktopGridSize::medium);
    EXPECT_TRUE(DesktopPreferences::inspectorVisible(store));
    // The bare words are DesktopTableColumn enumerators, brought in by the using enum declaration
    // above.
    EXPECT_EQ(DesktopPreferences::tableColumns(store),
              (DesktopTableColumns{name, set, number, variant, quantity, condition, grade, estimatedValue}));
    EXPECT_EQ(DesktopPreferences::sort(store), CollectionSort::recentlyAdded);
    EXPECT_FALSE(DesktopPreferences::sortAscending(store));
}

TEST_F(DesktopPreferencesTest, StoredTextsReadOnlyAsExactRawValues)
{
    struct Case {
        std::string_view key;
        std::string text;
        std::string expected;
    };
    // Each default is paired with a text that must not match: decks is a destination but not a
    // start page, and Table differs from table only in case. Rows share one store, and each
    // overwrites the value its key had before.
    const Case cases[] = {
        {DesktopPreferences::startPageKey, "decks", "home"},
        {DesktopPreferences::startPageKey, "sets", "sets"},
        {DesktopPreferences::startPageKey, "pokedex", "pokedex"},
        {DesktopPreferences::collectionLayoutKey, "Table", "grid"},
        {DesktopPreferences::collectionLayoutKey, "table", "table"},
        {DesktopPreferences::collectionLayoutKey, "list", "list"},
        {DesktopPreferences::gridSizeKey, "huge", "medium"},
        {DesktopPreferences::gridSizeKey, "small", "small"},
        {DesktopPreferences::collectionSortKey, "releaseDate", "releaseDate"},
        {DesktopPreferences::collectionSortKey, "bogus", "recentlyAdded"},
    };
    for (const auto& testCase : cases) {
        store.setText(testCase.key, testCase.text);
        std::string_view read;
        if (testCase.key == DesktopPreferences::startPageKey) {
            read = toString(DesktopPreferences::startPage(store));
        } else if (testCase.key == DesktopPreferences::collectionLayoutKey) {
            read = toString(DesktopPreferences::layout(store));
        } else if (testCase.key == DesktopPreferences::gridSizeKey) {
            read = toString(DesktopPreferences::gridSize(store));
        } else {
            // This branch takes any key not named above, so a row for a new setting needs its own
            // branch or it would be read as a sort order.
            read = toString(DesktopPreferences::sort(store));
        }
        EXPECT_EQ(read, testCase.expected) << testCase.key << " = " << testCase.text;
    }
}

TEST_F(DesktopPreferencesTest, SettersStoreRawValuesThatReadBack)
{
    DesktopPreferences::setStartPage(DesktopLibraryStartPage::collection, store);
    DesktopPreferences::setLayout(DesktopCollectionLayout::list, store);
    DesktopPreferences::setGridSize(DesktopGridSize::large, store);

    // The raw text is read past the getters, so a setter and getter that agreed on a wrong
    // spelling would still fail.
    EXPECT_EQ(store.textValue(DesktopPreferences::startPageKey), "collection");
    EXPECT_EQ(store.textValue(DesktopPreferences::collectionLayoutKey), "list");
    EXPECT_EQ(store.textValue(DesktopPreferences::gridSizeKey), "large");
    EXPECT_EQ(DesktopPreferences::startPage(store), DesktopLibraryStartPage::collection);
}

TEST_F(DesktopPreferencesTest, InspectorIsVisibleOnlyWhileNothingIsStored)
{
    store.setBool(DesktopPreferences::inspectorVisibleKey, false);
    EXPECT_FALSE(DesktopPreferences::inspectorVisible(store));
    store.setBool(DesktopPreferences::inspectorVisibleKey, true);
    EXPECT_TRUE(DesktopPreferences::inspectorVisible(store));
    // A stored value that is not a boolean reads as false, while a missing value reads as true.
    // Removing the key is therefore what brings the default back.
    store.setText(DesktopPreferences::inspectorVisibleKey, "yes please");
    EXPECT_FALSE(DesktopPreferences::inspectorVisible(store));
    store.remove(DesktopPreferences::inspectorVisibleKey);
    EXPECT_TRUE(DesktopPreferences::inspectorVisible(store));
}

TEST_F(DesktopPreferencesTest, StoredColumnsSkipUnknownTextsAndFallBackWhenNoneRemain)
{
    // The unknown text is skipped and the known ones are kept. The stored order is not: ordered
    // and identity follow the column table, which puts name before trade.
    store.setTextList(DesktopPreferences::tableColumnsKey, {"trade", "bogus", "name"});
    const auto columns = DesktopPreferences::tableColumns(store);
    EXPECT_EQ(columns, (DesktopTableColumns{trade, name}));
    EXPECT_EQ(DesktopTableColumnSet::ordered(columns), (std::vector<DesktopTableColumn>{name, trade}));
    EXPECT_EQ(DesktopTableColumnSet::identity(columns), "name,trade");

    // Name with a capital is unknown too, so neither list leaves a usable column and the default
    // set is shown instead of an empty table.
    for (const std::vector<std::string>& stored : {std::vector<std::string>{"bogus", "Name"}, {}}) {
        store.setTextList(DesktopPreferences::tableColumnsKey, stored);
        EXPECT_EQ(DesktopPreferences::tableColumns(store), DesktopTableColumnSet::defaultVisible());
    }
    // A plain text under the list's key does not count as a list of one, even though name is a
    // valid column.
    store.setText(DesktopPreferences::tableColumnsKey, "name");
    EXPECT_EQ(DesktopPreferences::tableColumns(store), DesktopTableColumnSet::defaultVisible());
    EXPECT_EQ(DesktopTableColumnSet::identity(DesktopTableColumnSet::defaultVisible()),
              "name,set,number,variant,quantity,condition,grade,estimatedValue");
}

TEST_F(DesktopPreferencesTest, SavedColumnsAreSortedRawValuesWithTheVersion)
{
    // Saving no columns stores the default set, so an empty list is not written. The texts are
    // sorted alphabetically, unlike the display order, where name comes first.
    DesktopPreferences::saveTableColumns({}, store);
    EXPECT_EQ(store.textListValue(DesktopPreferences::tableColumnsKey),
              (std::vector<std::string>{"condition", "estimatedValue", "grade", "name", "number", "quantity", "set",
                                        "variant"}));
    // The version is written along with the columns, under a key of its own.
    EXPECT_EQ(store.integerValue(DesktopPreferences::tableColumnPreferenceVersionKey), 1);

    // Given as location then favorite, the columns are stored the other way round and still read
    // back as an equal set.
    DesktopPreferences::saveTableColumns({location, favorite}, store);
    EXPECT_EQ(store.textListValue(DesktopPreferences::tableColumnsKey),
              (std::vector<std::string>{"favorite", "location"}));
    EXPECT_EQ(DesktopPreferences::tableColumns(store), (DesktopTableColumns{location, favorite}));
}

TEST(DesktopPreferenceEnumsTest, RawValuesRoundTripAndColumnTitlesHaveTheirKeys)
{
    // The loops run over the full lists of values, so a newly listed enumerator is checked without
    // changing this test.
    for (const auto value : allDesktopLibraryStartPages) {
        EXPECT_EQ(desktopLibraryStartPageFromString(toString(value)), value);
    }
    for (const auto value : allDesktopCollectionLayouts) {
        EXPECT_EQ(desktopCollectionLayoutFromString(toString(value)), value);
    }
    for (const auto value : allDesktopGridSizes) {
        EXPECT_EQ(desktopGridSizeFromString(toString(value)), value);
    }
    for (const auto value : allDesktopTableColumns) {
        EXPECT_EQ(desktopTableColumnFromString(toString(value)), value);
        EXPECT_NE(title(value), titleKey(value)) << "no English text for " << titleKey(value);
    }
    // The key says value and not estimatedValue, so title keys cannot be built from the raw names.
    EXPECT_EQ(titleKey(estimatedValue), "desktop.column_value");
}

} // namespace
} // namespace tessavane

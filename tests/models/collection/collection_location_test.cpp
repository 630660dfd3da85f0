/*
 * Covers the raw texts and title keys of location kinds, the test for fixed locations, the stored
 * view style and the page and slot label. Matching of stored text is exact throughout: a different
 * case or a trailing space counts as another value. Unknown text gives an empty optional for a
 * location kind but falls back to grid for the view style.
 */
#include "foundation/preferences/preference_store.h"
#include "models/collection/collection_location.h"
#include "models/collection/storage_placement_text.h"
#include "models/collection/storage_view_preferences.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(LocationKindTest, RawValuesDecodeExactly)
{
    // The raw text of storageCase is "case", which is a C++ keyword and cannot be an enumerator
    // name, so text and enumerator differ here and "storageCase" does not decode.
    const std::pair<const char*, std::optional<LocationKind>> cases[] = {
        {"case", LocationKind::storageCase}, {"storageCase", std::nullopt},
        {"binder", LocationKind::binder},    {"Binder", std::nullopt},
        {"custom", LocationKind::custom},    {"", std::nullopt},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(locationKindFromString(text), kind) << text;
    }
    // Walking the full list ties three things together: the text of a kind decodes to that kind,
    // and its title key is the prefix plus that same text. Changing a raw text therefore changes
    // the localization key as well.
    for (const auto kind : allLocationKinds) {
        EXPECT_EQ(locationKindFromString(toString(kind)), kind);
        EXPECT_EQ(titleKey(kind), "collection.location_" + std::string(toString(kind)));
    }
    EXPECT_EQ(titleKey(LocationKind::storageCase), "collection.location_case");
}

TEST(CollectionLocationTest, OnlyTheTwoBaselineRowsAreFixed)
{
    EXPECT_TRUE(CollectionLocation::isFixedLocation(LocationID("loc-main")));
    EXPECT_TRUE(CollectionLocation::isFixedLocation(LocationID("loc-unknown")));
    EXPECT_FALSE(CollectionLocation::isFixedLocation(LocationID("loc-main ")));
    EXPECT_FALSE(CollectionLocation::isFixedLocation(LocationID("binder-1")));
}

TEST(StorageViewPreferencesTest, OnlyTheExactListTextGivesList)
{
    testing::TemporaryDirectory directory;
    PreferenceStore defaults(directory / "defaults.json");
    // Nothing has been stored yet, so this is the default.
    EXPECT_EQ(StorageViewPreferences::viewStyle(defaults), CollectionViewStyle::grid);

    const std::pair<const char*, CollectionViewStyle> cases[] = {
        {"list", CollectionViewStyle::list},
        {"grid", CollectionViewStyle::grid},
        {"List", CollectionViewStyle::grid},
        {"table", CollectionViewStyle::grid},
    };
    // The rows share one store, each write replacing the previous one under the same key.
    for (const auto& [stored, style] : cases) {
        defaults.setText("storage.viewStyle", stored);
        EXPECT_EQ(StorageViewPreferences::viewStyle(defaults), style) << stored;
    }
    // A value of another type under the key is treated like unknown text and gives grid.
    defaults.setBool("storage.viewStyle", true);
    EXPECT_EQ(StorageViewPreferences::viewStyle(defaults), CollectionViewStyle::grid);
}

TEST(StoragePlacementTextTest, NamesThePageAndSlotACopyHas)
{
    // Zero is a number like any other and is shown, so presence decides and not the value. The
    // middle dot appears just when both parts do, and with neither there is no text at all rather
    // than an empty one.
    const struct {
        std::optional<std::int64_t> page;
        std::optional<std::int64_t> slot;
        std::optional<std::string> text;
    } cases[] = {{3, 7, "Page 3 \u00B7 Slot 7"},
                 {3, std::nullopt, "Page 3"},
                 {std::nullopt, 7, "Slot 7"},
                 {std::nullopt, std::nullopt, std::nullopt},
                 {0, 0, "Page 0 \u00B7 Slot 0"}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(StoragePlacementText::text(testCase.page, testCase.slot), testCase.text);
    }
}

} // namespace
} // namespace tessavane

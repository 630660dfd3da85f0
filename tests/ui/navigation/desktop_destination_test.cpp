/*
 * Pins the texts that stand for desktop destinations, along with a few of their title keys, symbol
 * names and settings categories. Reordering or renaming an entry fails here.
 */
#include "features/settings/desktop_settings_category.h"
#include "ui/navigation/desktop_destination.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(DesktopDestinationTest, RawValuesRoundTripExactlyInTableOrder)
{
    std::vector<std::string_view> names;
    // Collecting the names while converting them back checks the spelling, the order and the
    // reverse lookup in one pass.
    for (const auto destination : allDesktopDestinations) {
        names.push_back(toString(destination));
        EXPECT_EQ(desktopDestinationFromString(toString(destination)), destination);
    }
    EXPECT_EQ(names,
              (std::vector<std::string_view>{"home", "collection", "sets", "pokedex", "decks", "evolved", "scanImport",
                                             "wishlist", "storage", "audit", "condition", "analytics", "pricing",
                                             "importExport", "backup", "settings", "cloudSync"}));
    // Lookup is exact: other casing, snake case, empty text and near names give no destination.
    for (const std::string_view text : {"Home", "scan_import", "", "evolutions"}) {
        EXPECT_EQ(desktopDestinationFromString(text), std::nullopt) << text;
    }
    EXPECT_EQ(titleKey(DesktopDestination::evolved), "evolution.title");
    EXPECT_EQ(systemImage(DesktopDestination::importExport), "square.and.arrow.up.on.square");
    // The text and the enumerator differ here, so the text cannot be derived from the enumerator's
    // name.
    EXPECT_EQ(desktopSettingsCategoryFromString("iPhoneCatalog"), DesktopSettingsCategory::phoneCatalog);
    EXPECT_EQ(toString(allDesktopSettingsCategories.front()), "general");
}

} // namespace
} // namespace tessavane

/*
 * Checks the appearance setting from its stored text to the colour scheme it results in: the enum
 * and its text convert both ways, a preference store keeps the text under one key, and the
 * desktop's scheme decides only when the setting is system. Text that cannot be read as an
 * appearance ends up as system.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/theme/app_appearance.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(AppAppearanceTest, StoredTextsRoundTripInPickerOrder)
{
    const std::pair<AppAppearance, std::string_view> expected[] = {
        {AppAppearance::system, "system"}, {AppAppearance::light, "light"}, {AppAppearance::dark, "dark"}};
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        // The position in the list matters as well as the content: 0 is system, 1 light and 2
        // dark.
        EXPECT_EQ(allAppAppearances[index], expected[index].first);
        EXPECT_EQ(storedText(expected[index].first), expected[index].second);
        EXPECT_EQ(appAppearanceFromStoredText(expected[index].second), expected[index].first);
    }
    // Matching is exact: a capital letter or a leading space makes the text unknown, and so does
    // an empty string.
    for (const auto* unknown : {"", "Dark", "auto", " light"}) {
        EXPECT_EQ(appAppearanceFromStoredText(unknown), std::nullopt) << unknown;
    }
}

TEST(AppAppearanceTest, StoreReadsUnknownAndMissingAsSystem)
{
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    EXPECT_EQ(storedAppAppearance(defaults), AppAppearance::system);

    storeAppAppearance(defaults, AppAppearance::dark);
    EXPECT_EQ(defaults.textValue("tessavane.appearance"), "dark");
    // A second store opened on the same file sees the value, so it has reached the disk by the
    // time storeAppAppearance returns.
    EXPECT_EQ(storedAppAppearance(PreferenceStore(folder / "defaults.json")), AppAppearance::dark);

    defaults.setText("tessavane.appearance", "sepia");
    EXPECT_EQ(storedAppAppearance(defaults), AppAppearance::system);
    // The integer 2 would be dark as a position in the picker order, but a value of the wrong type
    // is not read as an index and falls back to system.
    defaults.setInteger("tessavane.appearance", 2);
    EXPECT_EQ(storedAppAppearance(defaults), AppAppearance::system);
}

TEST(AppAppearanceTest, EffectiveSchemeForcesOrFollowsTheDesktop)
{
    for (const auto desktop : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(effectiveColorScheme(AppAppearance::system, desktop), desktop);
        EXPECT_EQ(effectiveColorScheme(AppAppearance::light, desktop), ColorScheme::light);
        EXPECT_EQ(effectiveColorScheme(AppAppearance::dark, desktop), ColorScheme::dark);
    }
}

} // namespace
} // namespace tessavane

/*
 * Checks how the choice of visible dashboard sections is decoded, saved and loaded as a small JSON
 * document in the preference store. Decoding is strict and reports failure as an empty optional,
 * while loading turns any failure tested here into the default, where all five sections are
 * visible. The storage test builds on itself: each write replaces the value under the same key
 * before the next load.
 */
#include "models/analytics/analytics_visibility.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Preference = AnalyticsVisibilityPreference;

// The iterators cannot convert to bytes, so these braces select the range constructor and not a
// list of elements.
std::vector<std::uint8_t> visibilityBytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

TEST(AnalyticsVisibilityTest, OnlyADocumentOfFiveBooleansDecodes)
{
    struct Case {
        const char* document;
        std::optional<AnalyticsVisibility> visibility;
    };
    const AnalyticsVisibility allOff{false, false, false, false, false};
    // Key order does not matter and extra keys are ignored, but the five names must be present
    // with real booleans. Neither 0 nor null is taken as false.
    const std::vector<Case> cases{
        {R"({"collector":false,"completion":false,"pricing":false,"trading":false,"grading":false})", allOff},
        {R"({"grading":false,"trading":false,"pricing":false,"completion":false,"collector":false,"extra":1})", allOff},
        {R"({"collector":false,"completion":false,"pricing":false,"trading":false})", std::nullopt},
        {R"({"collector":0,"completion":false,"pricing":false,"trading":false,"grading":false})", std::nullopt},
        {R"({"collector":null,"completion":false,"pricing":false,"trading":false,"grading":false})", std::nullopt},
        {R"(["collector"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(Preference::decode(visibilityBytes(c.document)), c.visibility);
    }
}

TEST(AnalyticsVisibilityTest, IsStoredCompactAndAnUnreadableValueLeavesEverythingVisible)
{
    // Declared before the store so that it is destroyed after it, keeping the folder in place
    // while the store exists.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    EXPECT_EQ(Preference::load(defaults), AnalyticsVisibility{});

    AnalyticsVisibility visibility;
    visibility.trading = false;
    Preference::save(defaults, visibility);
    const auto stored = defaults.dataValue(Preference::key);
    ASSERT_TRUE(stored);
    // Keys are written in sorted order without spaces. The exact text is pinned, so a change in
    // the stored form shows up here.
    EXPECT_EQ(std::string(stored->begin(), stored->end()),
              R"({"collector":true,"completion":true,"grading":true,"pricing":true,"trading":false})");
    EXPECT_EQ(Preference::load(defaults), visibility);

    // A partial document is rejected as a whole: its false for collector is not merged into the
    // defaults, so everything is visible again.
    defaults.setData(Preference::key, visibilityBytes(R"({"collector":false})"));
    EXPECT_EQ(Preference::load(defaults), AnalyticsVisibility{});
    // The same key now holds text instead of data, which must also load as the default.
    defaults.setText(Preference::key, "collector");
    EXPECT_EQ(Preference::load(defaults), AnalyticsVisibility{});
    EXPECT_EQ(Preference::toggleLabelKey(&AnalyticsVisibility::grading), "intelligence.show_grading");
}

} // namespace
} // namespace tessavane

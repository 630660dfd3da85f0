/*
 * Pins the colours that analytics charts give to categories, sets and completion levels. A
 * category is resolved from its id and name through an ordered list of rules, while completion
 * uses numeric thresholds. The hash helpers are tested directly as well, because the colour of an
 * id must stay the same from one run to the next.
 */
#include "features/analytics/analytics_palette.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tessavane {
namespace {

using Brand = AnalyticsBrandColor;

TEST(AnalyticsPaletteTest, CategoryColoursFollowTheFirstMatchingRule)
{
    struct Case {
        std::string id;
        std::string name;
        AnalyticsColor expected;
    };
    // Rows with both an id and a name show the precedence: "other" and "lang-fr" ignore the name
    // Fire, while "type-7" and the numberless "band-" take the colour of the name. Moving a rule
    // up or down the list changes these rows.
    const Case cases[] = {
        {"p1", "", AnalyticsRGB{0.45, 0.48, 0.52}},
        {"p50", "", Brand::highlight},
        {"unique", "", Brand::accent},
        {"duplicates", "", Brand::accentSecondary},
        {"unspecified", "", Brand::warning},
        {"other", "Fire", Brand::textMuted},
        {"band-3", "", AnalyticsRGB{0.20, 0.58, 0.52}},
        {"band-9", "", Brand::accent},
        {"band--1", "", Brand::specialty},
        {"band-+4", "", Brand::highlight},
        {"lang-fr", "Fire", AnalyticsRGB{0.20, 0.45, 0.72}},
        {"fire", "", AnalyticsRGB{0.93, 0.22, 0.16}},
        {"type-7", "Fire", AnalyticsRGB{0.93, 0.22, 0.16}},
        {"band-", "Water", AnalyticsRGB{0.22, 0.52, 0.93}},
        {"", "", Brand::warning},
        {"abc", "", Brand::specialty},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(AnalyticsPalette::color(entry.id, entry.name), entry.expected) << entry.id << " / " << entry.name;
    }
}

TEST(AnalyticsPaletteTest, TheIdentityColourIsStableAndDefinedForEveryHash)
{
    EXPECT_EQ(AnalyticsPalette::identityHash(""), 5381U);
    EXPECT_EQ(AnalyticsPalette::color("set-xy", ""), AnalyticsPalette::color("set-xy", "other name"));
    // The most negative signed value has a magnitude in unsigned arithmetic: 2^63, entry 0.
    constexpr std::uint64_t mostNegative = std::uint64_t{1} << 63;
    // The index is the magnitude of the hash read as signed, modulo 8. Negating the most negative
    // value in signed arithmetic would overflow, so it is worked out unsigned; 2^63 is divisible
    // by 8.
    EXPECT_EQ(AnalyticsPalette::identityIndex(mostNegative), 0);
    // -5 reads as magnitude 5; positive values as themselves.
    EXPECT_EQ(AnalyticsPalette::identityIndex(~std::uint64_t{5} + 1), 5);
    EXPECT_EQ(AnalyticsPalette::identityIndex(13), 5);
    // All bits set reads as −1, so the magnitude is 1.
    EXPECT_EQ(AnalyticsPalette::identityIndex(std::numeric_limits<std::uint64_t>::max()), 1);
}

TEST(AnalyticsPaletteTest, CompletionClimbsAFiveStepLadder)
{
    struct Case {
        double fraction;
        AnalyticsColor expected;
    };
    // A step includes its lower bound: 0.81 reaches the second colour and 0.8099 does not.
    // Fractions above 1 count as complete. Negative values and not-a-number end on the lowest
    // step; a comparison with not-a-number is false, so it can pass no threshold.
    const Case cases[] = {
        {1.5, Brand::success},
        {1.0, Brand::success},
        {0.81, AnalyticsRGB{0.18, 0.62, 0.58}},
        {0.8099, Brand::accent},
        {0.61, Brand::accent},
        {0.41, Brand::accentSecondary},
        {0.21, Brand::highlight},
        {0.2, AnalyticsRGB{0.42, 0.45, 0.50}},
        {-0.2, AnalyticsRGB{0.42, 0.45, 0.50}},
        {std::nan(""), AnalyticsRGB{0.42, 0.45, 0.50}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(AnalyticsPalette::completion(entry.fraction), entry.expected) << entry.fraction;
    }
}

} // namespace
} // namespace tessavane

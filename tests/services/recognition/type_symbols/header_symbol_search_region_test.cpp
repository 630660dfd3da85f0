/*
 * Checks where the detector is told to look for a type symbol, given the card family, the text
 * read on the card and the layout. The tests cover the chain behind that rectangle: keeping only
 * the header's text, finding the HP box, finding the title row, and combining these into a region
 * with a profile and a confidence. Boxes are written with a top-left origin and turned into
 * observations by one helper, so expected rectangles can be compared with them directly.
 */
#include "services/recognition/type_symbols/header_symbol_search_region.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

// An observation from its box with the top-left origin, as the card reads.
OCRObservation searchRegionText(std::string text, double x, double top, double width, double height)
{
    // Observations measure y from the bottom of the card to the lower edge of the box, so the
    // top-left value is flipped: a top of 0.04 with a height of 0.05 gives y = 0.91. The results
    // under test are top-left again.
    return {
        .text = std::move(text), .confidence = 0.9, .x = x, .y = 1 - top - height, .width = width, .height = height};
}

// The edges are sums and differences of fractions, so they are compared within 1e-9 and not
// exactly.
void expectSearchRegionRect(const NormalizedRect& actual, const NormalizedRect& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-9) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-9) << what;
}

TEST(HeaderSymbolSearchRegionTest, WithoutTextEachFamilyGetsItsStandardPlacement)
{
    struct SearchRegionFamilyCase {
        CardFamily family;
        NormalizedRect rect;
        HeaderTypeSymbolLayoutProfile profile;
        double confidence;
    };
    using enum HeaderTypeSymbolLayoutProfile;
    // Without text, a Pokémon search starts where the title row ends, at 0.03 + 0.74 = 0.77, and
    // reaches 0.02 above and below that row. A trainer card gets the same cautious placement and
    // low confidence as an unknown one.
    const SearchRegionFamilyCase cases[] = {
        {CardFamily::pokemon, {0.77, 0.025, 0.21, 0.15}, pokemonStandardHP, 0.78},
        {CardFamily::energy, {0.42, 0.027, 0.55, 0.15}, energyHeader, 0.86},
        {CardFamily::unknown, {0.7, 0.018, 0.27, 0.12}, unknownCautious, 0.42},
        {CardFamily::trainer, {0.7, 0.018, 0.27, 0.12}, unknownCautious, 0.42},
    };
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    for (const auto& entry : cases) {
        const auto region = HeaderSymbolSearchRegion::make(entry.family, {}, layout);
        const auto what = toString(entry.family).data();
        EXPECT_EQ(region.cardFamily, entry.family) << what;
        expectSearchRegionRect(region.searchRect, entry.rect, what);
        EXPECT_EQ(region.layoutProfile, entry.profile) << what;
        EXPECT_DOUBLE_EQ(region.layoutConfidence, entry.confidence) << what;
        ASSERT_TRUE(region.titleRowBounds.has_value()) << what;
        expectSearchRegionRect(*region.titleRowBounds, {0.03, 0.045, 0.74, 0.11}, what);
        EXPECT_FALSE(region.hpBounds) << what;
        EXPECT_EQ(region.expectedScaleRangeMin, 0.045);
        EXPECT_EQ(region.expectedScaleRangeMax, 0.18);
    }
}

TEST(HeaderSymbolSearchRegionTest, ARectangleMissingTheHeaderBandFallsBackToTheTopRight)
{
    auto layout = CardOCRRegionLayout::standardPokemon();
    // With the title row at 0.5, a search rectangle built around it would miss the header
    // altogether, so a fixed one at the top right is expected instead.
    layout.title = {0.03, 0.5, 0.74, 0.11};
    const auto region = HeaderSymbolSearchRegion::make(CardFamily::pokemon, {}, layout);
    expectSearchRegionRect(region.searchRect, {0.68, 0.015, 0.28, 0.12}, "title below the band");
}

TEST(HeaderSymbolSearchRegionTest, AnHPLabelJoinsOnlyAPlausibleValueBesideIt)
{
    const auto label = searchRegionText("HP", 0.66, 0.04, 0.05, 0.04);
    const NormalizedRect labelBox{0.66, 0.04, 0.05, 0.04};
    struct SearchRegionHPCase {
        const char* what;
        std::vector<OCRObservation> observations;
        std::optional<NormalizedRect> bounds;
    };
    // A joined box is the union of label and value: 0.66 to 0.80 across and 0.035 to 0.085 down
    // for 120. Values of 20 and 500 are refused, as is 120 a row lower, and the label's own box is
    // then returned. A text that holds both label and value needs no partner.
    const SearchRegionHPCase cases[] = {
        {"120", {label, searchRegionText("120", 0.72, 0.035, 0.08, 0.05)}, NormalizedRect{0.66, 0.035, 0.14, 0.05}},
        {"20", {label, searchRegionText("20", 0.72, 0.035, 0.08, 0.05)}, labelBox},
        {"500", {label, searchRegionText("500", 0.72, 0.035, 0.08, 0.05)}, labelBox},
        {"120 on another row", {label, searchRegionText("120", 0.72, 0.1, 0.08, 0.05)}, labelBox},
        {"HP120 alone", {searchRegionText("HP120", 0.7, 0.03, 0.1, 0.05)}, NormalizedRect{0.7, 0.03, 0.1, 0.05}},
        {"no HP", {searchRegionText("Pikachu", 0.08, 0.04, 0.3, 0.05)}, std::nullopt},
    };
    for (const auto& entry : cases) {
        const auto bounds = HeaderSymbolSearchRegion::hpBounds(entry.observations);
        // The assertion makes sure that both optionals are filled or both empty, so the expected
        // box can be dereferenced below.
        ASSERT_EQ(bounds.has_value(), entry.bounds.has_value()) << entry.what;
        if (bounds) {
            expectSearchRegionRect(*bounds, *entry.bounds, entry.what);
        }
    }
}

TEST(HeaderSymbolSearchRegionTest, ACardOfUnknownFamilyWithHPIsPlacedLikeAPokemon)
{
    const std::vector<OCRObservation> observations{
        searchRegionText("Pikachu", 0.08, 0.04, 0.3, 0.05),
        searchRegionText("HP", 0.66, 0.04, 0.05, 0.04),
        searchRegionText("120", 0.72, 0.035, 0.08, 0.05),
    };
    const auto region =
        HeaderSymbolSearchRegion::make(CardFamily::unknown, observations, CardOCRRegionLayout::standardPokemon());
    EXPECT_EQ(region.layoutProfile, HeaderTypeSymbolLayoutProfile::pokemonStandardHP);
    // An HP text lifts the unknown family from the cautious 0.42 to 0.92, which is also above the
    // 0.78 of a Pokémon card without any text.
    EXPECT_DOUBLE_EQ(region.layoutConfidence, 0.92);
    ASSERT_TRUE(region.hpBounds.has_value());
    expectSearchRegionRect(*region.hpBounds, {0.66, 0.035, 0.14, 0.05}, "hp");
    // The bare value is not an HP text of its own, so it stays in the title row.
    expectSearchRegionRect(*region.titleRowBounds, {0.08, 0.035, 0.72, 0.055}, "title");
    // The title row spans 0.035 to 0.09, and the margin of 0.02 on both sides gives a top of 0.015
    // and a height of 0.095. The right edge stays at 0.98, as it does without text.
    expectSearchRegionRect(region.searchRect, {0.77, 0.015, 0.21, 0.095}, "search");
}

TEST(HeaderSymbolSearchRegionTest, TheTitleRowLeavesOutBareHPTextsAndKeepsTheMedianRow)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    const auto name = searchRegionText("Pikachu", 0.08, 0.04, 0.3, 0.05);
    const NormalizedRect nameBox{0.08, 0.04, 0.3, 0.05};
    expectSearchRegionRect(
        HeaderSymbolSearchRegion::titleRowBounds({name, searchRegionText("HP 60", 0.7, 0.04, 0.1, 0.05)}, layout),
        nameBox, "bare HP value");
    expectSearchRegionRect(
        HeaderSymbolSearchRegion::titleRowBounds({name, searchRegionText("hp", 0.7, 0.04, 0.05, 0.05)}, layout),
        nameBox, "bare label");
    // A text that holds more than the HP counts as part of the title, so the row grows to the
    // right edge of that box, 0.5 + 0.3 = 0.8.
    expectSearchRegionRect(HeaderSymbolSearchRegion::titleRowBounds(
                               {name, searchRegionText("Raichu HP 60", 0.5, 0.04, 0.3, 0.05)}, layout),
                           {0.08, 0.04, 0.72, 0.05}, "name with its HP");

    // The vertical centres are 0.055, 0.055 and 0.1575, so the median is 0.055 and the third text
    // is dropped. The first two join into a box from 0.05 to 0.6 across and 0.03 to 0.08 down.
    const std::vector<OCRObservation> twoRows{
        searchRegionText("Basic", 0.05, 0.03, 0.3, 0.05),
        searchRegionText("Pokemon", 0.4, 0.035, 0.2, 0.04),
        searchRegionText("Evolves from Pichu", 0.05, 0.14, 0.3, 0.035),
    };
    expectSearchRegionRect(HeaderSymbolSearchRegion::titleRowBounds(twoRows, layout), {0.05, 0.03, 0.55, 0.05},
                           "two rows");
}

TEST(HeaderSymbolSearchRegionTest, OnlyTextInTheHeaderOrHighUpInNoBoxCounts)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    struct SearchRegionPlaceCase {
        const char* what;
        OCRObservation observation;
        bool kept;
    };
    // A text inside a layout box is judged by that box, while one at the far right edge, in no
    // box, is judged by its height on the card: a top of 0.17 still counts and 0.2 does not.
    const SearchRegionPlaceCase cases[] = {
        {"in the title", searchRegionText("HP 90", 0.6, 0.05, 0.1, 0.04), true},
        {"in the moves", searchRegionText("HP 90", 0.45, 0.58, 0.1, 0.04), false},
        {"in the footer", searchRegionText("HP 90", 0.45, 0.76, 0.1, 0.04), false},
        {"in no box, high", searchRegionText("HP 90", 0.975, 0.17, 0.02, 0.04), true},
        {"in no box, low", searchRegionText("HP 90", 0.975, 0.2, 0.02, 0.04), false},
    };
    for (const auto& entry : cases) {
        const auto kept = HeaderSymbolSearchRegion::headerObservations({entry.observation}, layout);
        EXPECT_EQ(kept.size(), entry.kept ? 1u : 0u) << entry.what;
        // The same text goes through the whole region as well, which shows that the filter runs
        // before the HP is looked for: an HP text among the moves must not move the search.
        const auto region = HeaderSymbolSearchRegion::make(CardFamily::pokemon, {entry.observation}, layout);
        EXPECT_EQ(region.hpBounds.has_value(), entry.kept) << entry.what;
    }
}

} // namespace
} // namespace tessavane

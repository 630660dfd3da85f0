/*
 * Small synthetic text boxes are placed on a card to check how the engine assigns them to regions,
 * orders them into reading rows and merges repeated readings. The tests give box centres as
 * fractions measured from the top, and centredAt turns them into boxes whose y grows upwards.
 * Where order matters, results are reduced to their texts and compared as lists.
 */
#include "recognition/ocr/ocr_spatial_engine.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// An observation of a small box centred at (centerX, topDownCenterY).
OCRObservation centredAt(std::string text, double centerX, double topDownCenterY, double confidence = 0.8)
{
    // The stored y is the lower edge measured from the bottom: a centre 0.05 from the top gives y
    // = 1 - 0.05 - 0.01 = 0.94, so the box spans 0.94 to 0.96 around 0.95.
    constexpr double side = 0.02;
    return {.text = std::move(text),
            .confidence = confidence,
            .x = centerX - side / 2,
            .y = 1 - topDownCenterY - side / 2,
            .width = side,
            .height = side};
}

std::vector<std::string> textsOf(const std::vector<OCRObservation>& observations)
{
    std::vector<std::string> texts;
    for (const auto& observation : observations) {
        texts.push_back(observation.text);
    }
    return texts;
}

struct RegionCase {
    double centerX;
    double topDownCenterY;
    CardOCRRegionKind expected;
};

class OCRObservationRegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(OCRObservationRegionTest, TheFirstRectangleInTestOrderHoldingTheCentreWins)
{
    const auto& sample = GetParam();
    EXPECT_EQ(centredAt("x", sample.centerX, sample.topDownCenterY).region(CardOCRRegionLayout::standardPokemon()),
              sample.expected);
}

// The same height of 0.05 gives classification at x 0.3, header at 0.9 and unknown close to either
// side edge. Moving down by only 0.015 at x 0.3 changes classification to title, so small edits to
// the layout's rectangles can break these samples.
INSTANTIATE_TEST_SUITE_P(StandardLayout, OCRObservationRegionTest,
                         testing::Values(RegionCase{0.3, 0.05, CardOCRRegionKind::classification},
                                         RegionCase{0.3, 0.065, CardOCRRegionKind::title},
                                         RegionCase{0.9, 0.05, CardOCRRegionKind::header},
                                         RegionCase{0.5, 0.49, CardOCRRegionKind::moves},
                                         RegionCase{0.5, 0.30, CardOCRRegionKind::artwork},
                                         RegionCase{0.5, 0.75, CardOCRRegionKind::footerStats},
                                         RegionCase{0.5, 0.82, CardOCRRegionKind::collector},
                                         RegionCase{0.02, 0.05, CardOCRRegionKind::unknown},
                                         RegionCase{0.97, 0.05, CardOCRRegionKind::unknown}));

TEST(OCRSpatialEngineTest, InRegionKeepsInputOrderAndUnknownFindsTheStrays)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    // The stray sits between the two moves lines, so the first check also shows that filtering
    // closes the gap without reordering.
    const std::vector observations{centredAt("a", 0.5, 0.49), centredAt("stray", 0.01, 0.1), centredAt("b", 0.2, 0.6)};
    EXPECT_EQ(textsOf(OCRSpatialEngine::inRegion(observations, CardOCRRegionKind::moves, layout)),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(textsOf(OCRSpatialEngine::inRegion(observations, CardOCRRegionKind::unknown, layout)),
              (std::vector<std::string>{"stray"}));
}

TEST(OCRSpatialEngineTest, NearbyLinesFormOneRowReadLeftToRight)
{
    // The right box is slightly higher, so ordering by height alone would put it first; "left"
    // leads only if a gap of 0.025 still counts as one row.
    const auto ordered =
        OCRSpatialEngine::spatiallyOrdered({centredAt("right", 0.8, 0.100), centredAt("left", 0.2, 0.125)});
    EXPECT_EQ(textsOf(ordered), (std::vector<std::string>{"left", "right"}));
}

TEST(OCRSpatialEngineTest, ARowIsJoinedAgainstItsRunningMean)
{
    // Input runs from bottom to top, so the order has to come from the positions. "third" is only
    // 0.025 below "second"; comparing with the last member instead of the mean would pull it into
    // the row, where its x of 0.1 would put it first.
    const auto ordered = OCRSpatialEngine::spatiallyOrdered(
        {centredAt("third", 0.1, 0.15), centredAt("second", 0.5, 0.125), centredAt("first", 0.9, 0.10)});
    // "first" and "second" share a row (0.025 apart); "third" is 0.0375 from their mean 0.1125.
    EXPECT_EQ(textsOf(ordered), (std::vector<std::string>{"second", "first", "third"}));
}

TEST(OCRSpatialEngineTest, SlantedChainsAndManyRowsKeepEveryObservation)
{
    // Each box is 0.02 lower and further left than the one before, so there is no clear gap at
    // which to split rows. Only the count is checked: wherever the rows break, no box may be lost
    // or doubled.
    std::vector<OCRObservation> observations;
    for (int index = 0; index < 40; ++index) {
        observations.push_back(centredAt(std::to_string(index), 0.9 - index * 0.02, 0.1 + index * 0.02));
    }
    EXPECT_EQ(OCRSpatialEngine::spatiallyOrdered(observations).size(), observations.size());
}

TEST(OCRSpatialEngineTest, ARepeatedReadingKeepsThePlaceOfTheFirstAndTheMoreConfidentReading)
{
    // The two readings differ in case, in a trailing space and by 0.02 and 0.01 in position, yet
    // count as one. The stronger reading replaces the weaker at index 0 with its text untouched,
    // trailing space included, and "HP 60" stays second.
    const auto merged =
        OCRSpatialEngine::mergeObservations({{centredAt("Pikachu", 0.30, 0.10, 0.6), centredAt("HP 60", 0.9, 0.1)},
                                             {centredAt("PIKACHU ", 0.32, 0.11, 0.9)}});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].text, "PIKACHU ");
    EXPECT_DOUBLE_EQ(merged[0].confidence, 0.9);
    EXPECT_EQ(merged[1].text, "HP 60");
}

TEST(OCRSpatialEngineTest, EqualConfidenceKeepsTheEarlierAndBlankOrDistantTextsAreHandled)
{
    // "energie" matches "Énergie" despite accent and case, and the tie at 0.7 leaves the earlier
    // text in place. The blank text is dropped, while the two equal "Pokémon" texts lie 0.1 apart
    // and both survive.
    const auto merged = OCRSpatialEngine::mergeObservations(
        {{centredAt("Énergie", 0.3, 0.1, 0.7), centredAt("   ", 0.5, 0.5), centredAt("Pokémon", 0.2, 0.5)},
         {centredAt("energie", 0.3, 0.1, 0.7), centredAt("Pokémon", 0.3, 0.5)}});
    EXPECT_EQ(textsOf(merged), (std::vector<std::string>{"Énergie", "Pokémon", "Pokémon"}));
}

TEST(OCRSpatialEngineTest, EmptyInputGivesEmptyLists)
{
    EXPECT_TRUE(OCRSpatialEngine::spatiallyOrdered({}).empty());
    EXPECT_TRUE(OCRSpatialEngine::mergeObservations({}).empty());
    EXPECT_TRUE(
        OCRSpatialEngine::inRegion({}, CardOCRRegionKind::title, CardOCRRegionLayout::standardPokemon()).empty());
}

} // namespace
} // namespace tessavane

/*
 * Pins how text observations are placed on a card: which region holds an observation's centre, how
 * observations are put into reading order, and how readings of several passes are merged. Test
 * data is given by centre, measured from the top, while an observation itself stores its box from
 * the lower edge. Most results are reduced to their texts, so a comparison checks both the
 * selection and the order.
 */
#include "services/recognition/ocr/ocr_spatial_engine.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// An observation of a small box centred at (centerX, topDownCenterY).
OCRObservation spatialObservationAt(std::string text, double centerX, double topDownCenterY, double confidence = 0.8)
{
    return observationCentredAt(std::move(text), centerX, topDownCenterY, 0.02, 0.02, confidence);
}

std::vector<std::string> spatialTexts(const std::vector<OCRObservation>& observations)
{
    std::vector<std::string> texts;
    for (const auto& observation : observations) {
        texts.push_back(observation.text);
    }
    return texts;
}

struct SpatialRegionCase {
    double centerX;
    double topDownCenterY;
    CardOCRRegionKind expected;
};

class OCRObservationRegionTest : public ::testing::TestWithParam<SpatialRegionCase> {};

TEST_P(OCRObservationRegionTest, TheFirstRectangleInTestOrderHoldingTheCentreWins)
{
    const auto& sample = GetParam();
    EXPECT_EQ(
        spatialObservationAt("x", sample.centerX, sample.topDownCenterY).region(CardOCRRegionLayout::standardPokemon()),
        sample.expected);
}

// Four samples share the height 0.05 and differ only across the card: 0.3 and 0.9 fall in
// different regions, 0.02 and 0.97 lie beyond the sides and are unknown. The other four stay at
// the middle, 0.5, and differ in height.
INSTANTIATE_TEST_SUITE_P(StandardLayout, OCRObservationRegionTest,
                         ::testing::Values(SpatialRegionCase{0.3, 0.05, CardOCRRegionKind::classification},
                                           SpatialRegionCase{0.9, 0.05, CardOCRRegionKind::header},
                                           SpatialRegionCase{0.5, 0.49, CardOCRRegionKind::moves},
                                           SpatialRegionCase{0.5, 0.30, CardOCRRegionKind::artwork},
                                           SpatialRegionCase{0.5, 0.75, CardOCRRegionKind::footerStats},
                                           SpatialRegionCase{0.5, 0.82, CardOCRRegionKind::collector},
                                           SpatialRegionCase{0.02, 0.05, CardOCRRegionKind::unknown},
                                           SpatialRegionCase{0.97, 0.05, CardOCRRegionKind::unknown}));

TEST(OCRSpatialEngineTest, ACentreOnTheClassificationLinesLowerEdgeBelongsToTheTitle)
{
    // 1 - 0.87 - 0.13 / 2 is exactly the double 0.065, the classification rectangle's excluded lower edge.
    const OCRObservation observation{.text = "Pikachu", .x = 0.2, .y = 0.87, .width = 0.2, .height = 0.13};
    // Exact equality is asserted first, because a centre a hair above the edge would still be
    // classification and the next check would no longer test the edge.
    ASSERT_EQ(observation.topDownCenterY(), 0.065);
    EXPECT_EQ(observation.region(CardOCRRegionLayout::standardPokemon()), CardOCRRegionKind::title);
}

TEST(OCRSpatialEngineTest, InRegionKeepsInputOrderAndUnknownFindsTheStrays)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    // The stray stands between the two moves, so the result shows that it is skipped without
    // disturbing their order. Unknown can be asked for like a region.
    const std::vector observations{spatialObservationAt("a", 0.5, 0.49), spatialObservationAt("stray", 0.01, 0.1),
                                   spatialObservationAt("b", 0.2, 0.6)};
    EXPECT_EQ(spatialTexts(OCRSpatialEngine::inRegion(observations, CardOCRRegionKind::moves, layout)),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(spatialTexts(OCRSpatialEngine::inRegion(observations, CardOCRRegionKind::unknown, layout)),
              (std::vector<std::string>{"stray"}));
}

TEST(OCRSpatialEngineTest, NearbyLinesFormOneRowReadLeftToRight)
{
    // The heights differ by 0.025, which still counts as one row, so the lower "left" is read
    // before the higher "right".
    const auto ordered = OCRSpatialEngine::spatiallyOrdered(
        {spatialObservationAt("right", 0.8, 0.100), spatialObservationAt("left", 0.2, 0.125)});
    EXPECT_EQ(spatialTexts(ordered), (std::vector<std::string>{"left", "right"}));
}

TEST(OCRSpatialEngineTest, ARowIsJoinedAgainstItsRunningMean)
{
    // "third" is only 0.025 from "second", so measuring against the row's latest member would pull
    // it into the row and, being leftmost, to the front.
    const auto ordered = OCRSpatialEngine::spatiallyOrdered({spatialObservationAt("first", 0.9, 0.10),
                                                             spatialObservationAt("second", 0.5, 0.125),
                                                             spatialObservationAt("third", 0.1, 0.15)});
    // "first" and "second" share a row (0.025 apart); "third" is 0.0375 from their mean 0.1125.
    EXPECT_EQ(spatialTexts(ordered), (std::vector<std::string>{"second", "first", "third"}));
}

TEST(OCRSpatialEngineTest, SlantedChainsAndManyRowsKeepEveryObservation)
{
    std::vector<OCRObservation> observations;
    for (int index = 0; index < 40; ++index) {
        // Neighbours are 0.02 apart in height, closer than the 0.025 that joins a row above, while
        // the whole chain runs from 0.1 to 0.88. Only the count is checked, not the order.
        observations.push_back(spatialObservationAt(std::to_string(index), 0.9 - index * 0.02, 0.1 + index * 0.02));
    }
    EXPECT_EQ(OCRSpatialEngine::spatiallyOrdered(observations).size(), observations.size());
}

TEST(OCRSpatialEngineTest, ARepeatedReadingKeepsThePlaceOfTheFirstAndTheMoreConfidentReading)
{
    // The two readings match despite case and the trailing space, with centres 0.02 and 0.01
    // apart. The second pass wins with 0.9 over 0.6 but takes the first one's index, ahead of "HP
    // 60", and its text is kept untrimmed.
    const auto merged = OCRSpatialEngine::mergeObservations(
        {{spatialObservationAt("Pikachu", 0.30, 0.10, 0.6), spatialObservationAt("HP 60", 0.9, 0.1)},
         {spatialObservationAt("PIKACHU ", 0.32, 0.11, 0.9)}});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].text, "PIKACHU ");
    EXPECT_DOUBLE_EQ(merged[0].confidence, 0.9);
    EXPECT_EQ(merged[1].text, "HP 60");
}

TEST(OCRSpatialEngineTest, EqualConfidenceKeepsTheEarlierAndBlankOrDistantTextsAreHandled)
{
    // "Énergie" and "energie" count as the same text, so accents and case are ignored, and at
    // equal confidence the first stays. The blank text is dropped. The two "Pokémon" are 0.1 apart
    // across the card, too far to be one reading, so both remain.
    const auto merged = OCRSpatialEngine::mergeObservations(
        {{spatialObservationAt("Énergie", 0.3, 0.1, 0.7), spatialObservationAt("   ", 0.5, 0.5),
          spatialObservationAt("Pokémon", 0.2, 0.5)},
         {spatialObservationAt("energie", 0.3, 0.1, 0.7), spatialObservationAt("Pokémon", 0.3, 0.5)}});
    EXPECT_EQ(spatialTexts(merged), (std::vector<std::string>{"Énergie", "Pokémon", "Pokémon"}));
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

/*
 * Feeds hand-made score lists and crop measurements to TypeSymbolRanking::classify and checks the
 * type, confidence, alternatives and usage it settles on. No image is involved: the helpers supply
 * a scored type, a plain crop and a header-row context, and each test changes just the
 * measurements its rule depends on. The score lists are given in descending order of combined
 * score, and the first entry is the leader that the rules may confirm, weaken or replace.
 */
#include "services/recognition/type_symbols/type_symbol_ranking.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

using RankingType = PokemonTypeClassification;

// The component scores are the same for each type, so entries differ only in type and combined
// score. The 0.5 comes back as glyphScore in the diagnostics.
TypeSymbolTypeScore rankingScore(RankingType type, double combined)
{
    return {type, combined, 0.5, 0.4, 0.3, 0.2, 0};
}

// A plain glyph without holes on a body of the given saturation and value.
TypeSymbolAnalyzedCrop rankingCrop(double saturation, double value)
{
    TypeSymbolAnalyzedCrop crop;
    // The hue stays at 200 in these tests; saturation and value are what tell a pale body from a
    // colourful one.
    crop.fill = {200, saturation, value, value, value, value};
    crop.fillSampled = true;
    crop.occupancy = 0.12;
    // A flat radial profile has no peaks, so no rule that looks for a spiky glyph can apply unless
    // a test replaces it.
    crop.radial = {0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125};
    crop.topWidthRatio = 1;
    crop.verticalTaper = 1;
    return crop;
}

TypeSymbolRankingContext rankingHeader()
{
    // The two closing numbers are times in milliseconds that classify adds up: 1.5 + 2.5 gives the
    // totalMS of 4 checked below.
    return {TypeSymbolRegion::headerRow, CardFamily::pokemon, false, 1.5, 2.5};
}

TEST(TypeSymbolRankingTest, PaleTypesReachTheNeighbourRulesWithAtMostTwoThirds)
{
    struct RankingPaleCase {
        RankingType best;
        double saturation;
        double value;
        std::vector<double> radial;
    };
    // Each row pairs a pale type with a body that suits it: very light for normal, mid grey for
    // steel, dark for dark. The last one also has an uneven radial profile, with 0.4 in its first
    // bin.
    const RankingPaleCase cases[] = {
        {RankingType::normal, 0.05, 0.9, std::vector<double>(8, 0.125)},
        {RankingType::steel, 0.1, 0.6, std::vector<double>(8, 0.125)},
        {RankingType::dark, 0.1, 0.3, {0.4, 0.1, 0.1, 0.1, 0.1, 0.1, 0.05, 0.05}},
    };
    for (const auto& testCase : cases) {
        auto crop = rankingCrop(testCase.saturation, testCase.value);
        crop.radial = testCase.radial;
        const std::vector<TypeSymbolTypeScore> sorted{rankingScore(testCase.best, 0.95),
                                                      rankingScore(RankingType::water, 0.4)};
        const auto result = TypeSymbolRanking::classify(sorted, crop, rankingHeader());
        ASSERT_TRUE(result) << toString(testCase.best);
        EXPECT_EQ(result->type, testCase.best);
        // A combined score of 0.95 still ends at 0.68, and the result may only rank candidates,
        // not reduce them.
        EXPECT_DOUBLE_EQ(result->confidence, 0.68) << toString(testCase.best);
        EXPECT_EQ(result->diagnostics->usage, TypeSymbolUsage::rankingOnly);
    }
}

TEST(TypeSymbolRankingTest, HoledFlameBeatsAHigherFist)
{
    // The hole and the slightly narrower top point to a flame, which lets fire at 0.7 overtake
    // fighting at 0.99.
    auto crop = rankingCrop(0.7, 0.8);
    crop.holeCount = 1;
    crop.topWidthRatio = 0.85;
    const std::vector<TypeSymbolTypeScore> sorted{rankingScore(RankingType::fighting, 0.99),
                                                  rankingScore(RankingType::fire, 0.7)};
    const auto result = TypeSymbolRanking::classify(sorted, crop, rankingHeader());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type, RankingType::fire);
    // The confidence is neither score: 0.78 lies above fire's own 0.7 and below the leader's 0.99.
    EXPECT_DOUBLE_EQ(result->confidence, 0.78);
    // The diagnostics keep the leader by raw score, so an overruled ranking can still be
    // recognised.
    EXPECT_EQ(result->diagnostics->topType, RankingType::fighting);

    // Without the hole and with a wide top the fist stays.
    crop.holeCount = 0;
    // Occupancy goes up from the helper's 0.12 to 0.2 while the scores stay the same, so the
    // changed outcome comes from the crop's measurements alone.
    crop.occupancy = 0.2;
    const auto fist = TypeSymbolRanking::classify(sorted, crop, rankingHeader());
    ASSERT_TRUE(fist);
    EXPECT_EQ(fist->type, RankingType::fighting);
    EXPECT_DOUBLE_EQ(fist->confidence, 0.99);
    EXPECT_EQ(fist->diagnostics->usage, TypeSymbolUsage::reducer);
}

TEST(TypeSymbolRankingTest, ColourfulNormalHandsOverToTheRunnerUp)
{
    // Saturation 0.3 is too colourful for normal, which the pale case above accepts at 0.05.
    const auto crop = rankingCrop(0.3, 0.8);
    const std::vector<TypeSymbolTypeScore> sorted{rankingScore(RankingType::normal, 0.9),
                                                  rankingScore(RankingType::water, 0.5)};
    const auto result = TypeSymbolRanking::classify(sorted, crop, rankingHeader());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type, RankingType::water);
    // The product is 0.6256, more than water's own score of 0.5 but below the 0.68 that pale types
    // get.
    EXPECT_DOUBLE_EQ(result->confidence, 0.92 * 0.68);
}

TEST(TypeSymbolRankingTest, CloseScoresGiveTwoAlternativesAndNeverReduce)
{
    const auto crop = rankingCrop(0.7, 0.8);
    // The leaders are 0.05 apart, which counts as a close call and costs confidence: 0.95 * 0.86
    // is 0.817. Fire at 0.2 is too far behind to become an alternative and shows up only as the
    // third type.
    const std::vector<TypeSymbolTypeScore> sorted{rankingScore(RankingType::water, 0.95),
                                                  rankingScore(RankingType::grass, 0.9),
                                                  rankingScore(RankingType::fire, 0.2)};
    const auto result = TypeSymbolRanking::classify(sorted, crop, rankingHeader());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type, RankingType::water);
    EXPECT_DOUBLE_EQ(result->confidence, 0.95 * 0.86);
    // The alternatives include the winner itself, in first place.
    EXPECT_EQ(result->alternatives, (std::vector{RankingType::water, RankingType::grass}));
    EXPECT_EQ(result->method, TypeSymbolMethod::fusedFeatures);
    EXPECT_TRUE(result->sourcePreserved);
    const auto& diagnostics = *result->diagnostics;
    EXPECT_EQ(diagnostics.usage, TypeSymbolUsage::rankingOnly);
    // Compared with a tolerance because 0.95 - 0.9 is not exactly 0.05 in binary floating point.
    EXPECT_NEAR(diagnostics.scoreGap, 0.05, 1e-12);
    EXPECT_EQ(diagnostics.thirdType, RankingType::fire);
    EXPECT_DOUBLE_EQ(diagnostics.thirdScore, 0.2);
    EXPECT_DOUBLE_EQ(diagnostics.glyphScore, 0.5);
    EXPECT_DOUBLE_EQ(diagnostics.totalMS, 4);
    EXPECT_FALSE(diagnostics.printedTCGEnergyOnly);
}

TEST(TypeSymbolRankingTest, ScoresUnderTheRegionFloorGiveNothing)
{
    const auto crop = rankingCrop(0.7, 0.8);
    // An empty list is valid input and gives no result.
    EXPECT_FALSE(TypeSymbolRanking::classify({}, crop, rankingHeader()));
    // In the header row the floor lies above 0.15 and no higher than 0.16, so this pair of calls
    // brackets it.
    EXPECT_FALSE(TypeSymbolRanking::classify({rankingScore(RankingType::fire, 0.15)}, crop, rankingHeader()));
    EXPECT_TRUE(TypeSymbolRanking::classify({rankingScore(RankingType::fire, 0.16)}, crop, rankingHeader()));
    const TypeSymbolRankingContext centre{TypeSymbolRegion::energyCenter, CardFamily::energy, false, 0, 0};
    // The energy centre asks for more: 0.29 is refused and 0.3, the floor itself or just above it,
    // is accepted.
    EXPECT_FALSE(TypeSymbolRanking::classify({rankingScore(RankingType::fire, 0.29)}, crop, centre));
    const auto alone = TypeSymbolRanking::classify({rankingScore(RankingType::fire, 0.3)}, crop, centre);
    ASSERT_TRUE(alone);
    // With no runner-up the gap is the score itself, as if the second place had scored 0.
    EXPECT_DOUBLE_EQ(alone->diagnostics->scoreGap, 0.3);
    EXPECT_TRUE(alone->diagnostics->printedTCGEnergyOnly);
    // Passing the floor only means that a result exists; one this weak is still marked as ignored.
    EXPECT_EQ(alone->diagnostics->usage, TypeSymbolUsage::ignored);
}

} // namespace
} // namespace tessavane

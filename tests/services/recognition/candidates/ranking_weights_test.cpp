/*
 * Pins how the ranking weights change with what a scan managed to read, and how a read's
 * confidence scales a weight. Each case pairs scan metadata with the full set of weights expected,
 * and one parameterized body runs the adaptive weighting on the metadata and compares the result
 * field by field. The cases vary the card family, the collector number, the footer, the title and
 * the catalog type. A separate test checks the confidence factor on its own, as it takes no
 * metadata.
 */
#include "services/recognition/candidates/ranking_weights.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

// The flag moves pairing and confidence together. The set code is filled in either way, so a weak
// footer still earns the set code weight: both energy cases with a footer expect 0.30 for it.
EnergyFooterMetadata weightsFooterWithSetCode(bool strongIdentity)
{
    EnergyFooterMetadata footer;
    footer.normalizedSetCode = "SVI";
    footer.collectorNumber = "045";
    footer.pairedSpatially = strongIdentity;
    footer.confidence = strongIdentity ? 0.9 : 0.3;
    return footer;
}

struct WeightsCase {
    // Becomes the test's name suffix, so it must be unique within the suite and hold only letters,
    // digits and underscores.
    std::string label;
    ExtractedCardMetadata metadata;
    // The cases fill this by position, in the order in which the test body compares the fields:
    // collector first, setCode last. Reordering the fields of RankingWeights would silently shift
    // these numbers.
    RankingWeights expected;
};

class RankingWeightsAdaptiveTest : public ::testing::TestWithParam<WeightsCase> {};

TEST_P(RankingWeightsAdaptiveTest, BendsTheStandardWeightsToTheScan)
{
    const auto& weightsCase = GetParam();
    const auto weights = RankingWeights::adaptive(weightsCase.metadata);
    const auto& expected = weightsCase.expected;
    EXPECT_DOUBLE_EQ(weights.collector, expected.collector);
    EXPECT_DOUBLE_EQ(weights.setTotal, expected.setTotal);
    EXPECT_DOUBLE_EQ(weights.name, expected.name);
    EXPECT_DOUBLE_EQ(weights.hp, expected.hp);
    EXPECT_DOUBLE_EQ(weights.stage, expected.stage);
    EXPECT_DOUBLE_EQ(weights.regulation, expected.regulation);
    EXPECT_DOUBLE_EQ(weights.attacks, expected.attacks);
    EXPECT_DOUBLE_EQ(weights.illustrator, expected.illustrator);
    EXPECT_DOUBLE_EQ(weights.cardClass, expected.cardClass);
    EXPECT_DOUBLE_EQ(weights.typeMatch, expected.typeMatch);
    EXPECT_DOUBLE_EQ(weights.setCode, expected.setCode);
}

// Takes the type weight away: the same trainer scan expects 0.08 for typeMatch without it and 0
// with it.
const CatalogTypeResolution weightsExactIdentity{.source = CatalogTypeResolutionSource::exactCatalogIdentity};

// The rows need not sum to one: the Pokemon without a number adds up to 0.85, the card of unknown
// family to 1.16. The set total's weight follows the collector number, so it is 0.16 for the
// unknown family though no total was read.
INSTANTIATE_TEST_SUITE_P(
    Scans, RankingWeightsAdaptiveTest,
    ::testing::Values(
        WeightsCase{"PokemonWithCollectorNumber",
                    {.probableName = "Pikachu", .cardFamily = CardFamily::pokemon, .collectorNumber = "025"},
                    RankingWeights::standard()},
        // Without a number, the attacks read are what tells a name's printings apart besides the HP.
        WeightsCase{"PokemonWithoutCollectorNumberWeighsItsAttacksMore",
                    {.probableName = "Pikachu", .cardFamily = CardFamily::pokemon},
                    {0, 0, 0.34, 0.12, 0.05, 0.03, 0.10, 0.03, 0.08, 0.10, 0}},
        WeightsCase{"UnknownFamilyWeighsTheClassLess",
                    {.probableName = "Pikachu", .collectorNumber = "025"},
                    {0.36, 0.16, 0.22, 0.12, 0.05, 0.03, 0.03, 0.03, 0.06, 0.10, 0}},
        WeightsCase{"TrainerWithoutCollectorNumber",
                    {.probableName = "Professor's Research", .cardFamily = CardFamily::trainer},
                    {0, 0, 0.42, 0, 0, 0.04, 0, 0.04, 0.12, 0.08, 0}},
        WeightsCase{"TrainerWithExactIdentityDropsTheType",
                    {.probableName = "Professor's Research",
                     .cardFamily = CardFamily::trainer,
                     .catalogType = weightsExactIdentity},
                    {0, 0, 0.42, 0, 0, 0.04, 0, 0.04, 0.12, 0, 0}},
        WeightsCase{"TrainerWithFooterSetCode",
                    {.probableName = "Nest Ball",
                     .cardFamily = CardFamily::trainer,
                     .collectorNumber = "181",
                     .energyFooter = weightsFooterWithSetCode(false)},
                    {0.30, 0.10, 0.30, 0, 0, 0.04, 0, 0.04, 0.12, 0.08, 0.26}},
        WeightsCase{"EnergyWithCollectorNumberAndFooterSetCode",
                    {.probableName = "Fire Energy",
                     .cardFamily = CardFamily::energy,
                     .collectorNumber = "230",
                     .energyFooter = weightsFooterWithSetCode(false)},
                    {0.38, 0.10, 0.30, 0, 0, 0.04, 0, 0.04, 0.12, 0.18, 0.30}},
        WeightsCase{"EnergyWithoutCollectorNumber",
                    {.probableName = "Fire Energy", .cardFamily = CardFamily::energy},
                    {0, 0, 0.42, 0, 0, 0.04, 0, 0.04, 0.12, 0.32, 0}},
        WeightsCase{"GenericTitle",
                    {.probableName = "ITEM", .cardFamily = CardFamily::trainer},
                    {0, 0, 0.02, 0, 0, 0.04, 0, 0.04, 0.12, 0.08, 0}},
        WeightsCase{"GenericTitleWithStrongFooter",
                    {.probableName = "Energy",
                     .cardFamily = CardFamily::energy,
                     .collectorNumber = "045",
                     .energyFooter = weightsFooterWithSetCode(true)},
                    {0.38, 0.10, 0.04, 0, 0, 0.04, 0, 0.04, 0.12, 0.18, 0.30}}),
    [](const ::testing::TestParamInfo<WeightsCase>& info) { return info.param.label; });

// The factor is 0.5 + 0.5 * confidence, with the confidence first held to 0 to 1; 0.5 gives 0.75.
TEST(RankingWeightsTest, ConfidenceFactorKeepsHalfTheWeightAndCountsAnUnknownAsThreeQuarters)
{
    EXPECT_DOUBLE_EQ(RankingWeights::confidenceFactor(1.4), 1.0);
    EXPECT_DOUBLE_EQ(RankingWeights::confidenceFactor(-0.2), 0.5);
    // NaN counts as no confidence at all, not as an unknown one.
    EXPECT_DOUBLE_EQ(RankingWeights::confidenceFactor(std::nan("")), 0.5);
    // A missing confidence stands for 0.75: 0.5 + 0.5 * 0.75 = 0.875.
    EXPECT_DOUBLE_EQ(RankingWeights::confidenceFactor(std::nullopt), 0.875);
    EXPECT_DOUBLE_EQ(RankingWeights::confidenceFactor(0.5), 0.75);
}

} // namespace
} // namespace tessavane

/*
 * Pins the standard fusion weights to exact values, so that changing one by accident fails a test.
 */
#include "models/recognition/fusion_weights.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(FusionWeightsTest, StandardWeightsAreTheTunedDefaults)
{
    const auto& weights = FusionWeights::standard();
    struct FusionBlendCase {
        const char* name;
        FusionWeights::Blend blend;
        double metadata;
    };
    // Only the metadata share is listed per row; the visual share follows from the sum check
    // below, for example 0.72 leaves 0.28.
    const FusionBlendCase blends[] = {
        {"strong", weights.strongMetadata, 0.55}, {"moderate", weights.moderateMetadata, 0.5},
        {"weak", weights.weakMetadata, 0.3},      {"identity", weights.identityMetadata, 0.72},
        {"default", weights.defaultBlend, 0.55},
    };
    for (const auto& testCase : blends) {
        EXPECT_DOUBLE_EQ(testCase.blend.metadata, testCase.metadata) << testCase.name;
        // A sum other than 1 would scale the blended score up or down.
        EXPECT_DOUBLE_EQ(testCase.blend.metadata + testCase.blend.visual, 1.0) << testCase.name;
    }
    EXPECT_DOUBLE_EQ(weights.missingVisualPrior, 0.5);
    EXPECT_DOUBLE_EQ(weights.collectorContradiction, 0.55);
    EXPECT_DOUBLE_EQ(weights.regulationContradiction, 0.88);
    EXPECT_DOUBLE_EQ(weights.hpContradiction, 0.90);
    EXPECT_DOUBLE_EQ(weights.stageContradiction, 0.94);
    // Comparing addresses shows that repeated calls return the same object, not a new copy.
    EXPECT_EQ(&FusionWeights::standard(), &weights);
}

} // namespace
} // namespace tessavane

/*
 * Checks how corner, edge and surface findings turn into a suggested condition range and a
 * confidence. The helpers give all corners one observation and all edges another, so an expected
 * score can be worked out by hand from the weights. Three tests go through fuse; the last one
 * hands a base range straight to the ceiling rules, so the effect of defects is seen apart from
 * the scoring.
 */
#include "services/condition/condition_evidence_fusion_service.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

using C = RawCardCondition;
using T = CardDefectType;
using S = DefectSeverity;

// The weights are for corners, edges, surface and centering, in that order, and add up to 1. The
// expected values below are worked out from them.
const ConditionEvidenceFusionService conditionFusion({0.3, 0.25, 0.25, 0.2}, false);

// Corners carry a confidence of 0.78 and edges 0.74. `sides` indexes allCardSides, so it must not
// exceed the number of sides; the band starts high and tests lower it afterwards.
CardConditionEvidence rimEvidence(CornerObservation corner, EdgeObservation edge, int sides = 1)
{
    CardConditionEvidence evidence;
    for (int side = 0; side < sides; ++side) {
        for (const CardCorner position : allCardCorners) {
            evidence.corners.push_back({position, allCardSides[side], corner, std::nullopt, 0.78, {}, false});
        }
        for (const CardEdge position : allCardEdges) {
            evidence.edges.push_back({position, allCardSides[side], edge, std::nullopt, 0.74, {}, false});
        }
    }
    evidence.imageQuality.band = AnalysisConfidenceBand::high;
    return evidence;
}

DetectedCardDefect conditionDefect(T type, S severity)
{
    return {ConditionDefectID("defect"), type, severity, 0.6, NormalizedRect{0, 0, 1, 1}, CardSide::front};
}

TEST(ConditionEvidenceFusion, WeightsTheAvailableScoresIntoABaseRange)
{
    // 0.3 / 0.55 × 0.78 + 0.25 / 0.55 × 0.6 ≈ 0.698.
    const auto worn = conditionFusion.fuse(rimEvidence(CornerObservation::whitening, EdgeObservation::wear));
    EXPECT_EQ(worn.range, (SuggestedConditionRange{C::lightlyPlayed, C::moderatelyPlayed, false}));

    auto pristine = rimEvidence(CornerObservation::sharp, EdgeObservation::clean);
    pristine.frontSurface = SurfaceEvidence{CardSide::front, true, 0, false, 0.32, {}};
    EXPECT_EQ(conditionFusion.fuse(pristine).range, (SuggestedConditionRange{C::nearMint, C::nearMint, false}));
    // Only the band changes here, and the same flawless findings now reach down to lightly played:
    // the lower band widens the range at its worse end.
    pristine.imageQuality.band = AnalysisConfidenceBand::medium;
    EXPECT_EQ(conditionFusion.fuse(pristine).range, (SuggestedConditionRange{C::nearMint, C::lightlyPlayed, false}));

    // A usable creased surface: (0.3 × 1 + 0.25 × 1 + 0.25 × 0.35) / 0.8 ≈ 0.797.
    pristine.frontSurface = SurfaceEvidence{CardSide::front, false, 0, true, 0.62, {}};
    // The band is still medium from the step above. Centering is absent, so the divisor is 0.3 +
    // 0.25 + 0.25 = 0.8.
    EXPECT_EQ(conditionFusion.fuse(pristine).range, (SuggestedConditionRange{C::nearMint, C::lightlyPlayed, false}));

    const auto damaged = conditionFusion.fuse(rimEvidence(CornerObservation::damage, EdgeObservation::chipping));
    EXPECT_EQ(damaged.range, (SuggestedConditionRange{C::heavilyPlayed, C::damaged, false}));
}

TEST(ConditionEvidenceFusion, WithoutUsableEvidenceTheRangeIsNearMintToLightlyPlayedAt025)
{
    auto evidence = rimEvidence(CornerObservation::uncertain, EdgeObservation::uncertain, 2);
    evidence.frontSurface = SurfaceEvidence{CardSide::front, true, 0.3, true, 0.32, {}};
    // The ceiling rules push a near mint range down for a severe crease, as the table below shows,
    // but the fallback range stands even with this defect present.
    evidence.defects = {conditionDefect(T::crease, S::severe)};
    const auto fused = conditionFusion.fuse(evidence);
    EXPECT_EQ(fused.range, (SuggestedConditionRange{C::nearMint, C::lightlyPlayed, false}));
    EXPECT_EQ(fused.confidence, 0.25);

    EXPECT_EQ(conditionFusion.fuse(CardConditionEvidence{}).confidence, 0.25);
}

TEST(ConditionEvidenceFusion, ConfidenceAddsFixedSharesOfTheFindingsAndTheBand)
{
    auto evidence = rimEvidence(CornerObservation::sharp, EdgeObservation::clean, 2);
    evidence.frontSurface = SurfaceEvidence{CardSide::front, true, 0, false, 0.32, {}};
    evidence.backSurface = SurfaceEvidence{CardSide::back, true, 0, false, 0.32, {}};
    // 0.234 is 0.3 × 0.78 for the corners, 0.185 is 0.25 × 0.74 for the edges and 0.064 is 0.2 ×
    // 0.32 for the surfaces. Measuring two sides with equal confidences does not double a share.
    EXPECT_NEAR(conditionFusion.fuse(evidence).confidence, 0.234 + 0.185 + 0.064 + 0.225, 1e-12);

    // The low band halves the last share, from 0.225 to 0.1125, and leaves the others alone.
    evidence.imageQuality.band = AnalysisConfidenceBand::low;
    EXPECT_NEAR(conditionFusion.fuse(evidence).confidence, 0.234 + 0.185 + 0.064 + 0.1125, 1e-12);
}

// A rule depends on type and severity together: moderate corner wear lowers the worse end from
// near mint to lightly played, while minor corner wear moves nothing.
TEST(ConditionCeilingRules, SeriousDefectsPushTheRangeDown)
{
    const struct {
        const char* label;
        C baseMin, baseMax;
        std::vector<DetectedCardDefect> defects;
        bool allowMint;
        SuggestedConditionRange range;
    } cases[] = {
        {"severe crease",
         C::nearMint,
         C::nearMint,
         {conditionDefect(T::crease, S::severe)},
         false,
         {C::lightlyPlayed, C::moderatelyPlayed, false}},
        {"minor edge wear",
         C::nearMint,
         C::nearMint,
         {conditionDefect(T::edgeWear, S::minor)},
         false,
         {C::nearMint, C::lightlyPlayed, false}},
        {"moderate corner wear",
         C::nearMint,
         C::nearMint,
         {conditionDefect(T::cornerWear, S::moderate)},
         false,
         {C::nearMint, C::lightlyPlayed, false}},
        {"severe corner wear",
         C::nearMint,
         C::nearMint,
         {conditionDefect(T::cornerWear, S::severe)},
         false,
         {C::heavilyPlayed, C::damaged, false}},
        {"severe surface damage",
         C::lightlyPlayed,
         C::moderatelyPlayed,
         {conditionDefect(T::surfaceDamage, S::severe)},
         false,
         {C::heavilyPlayed, C::damaged, false}},
        {"mint not allowed", C::mint, C::mint, {}, false, {C::nearMint, C::nearMint, false}},
        {"mint allowed", C::mint, C::mint, {}, true, {C::mint, C::mint, true}},
        {"defects that move nothing",
         C::nearMint,
         C::nearMint,
         {conditionDefect(T::miscut, S::moderate), conditionDefect(T::edgeWear, S::severe),
          conditionDefect(T::whitening, S::severe), conditionDefect(T::crease, S::moderate),
          conditionDefect(T::cornerWear, S::minor)},
         false,
         {C::nearMint, C::nearMint, false}},
        {"already worse",
         C::heavilyPlayed,
         C::damaged,
         {conditionDefect(T::crease, S::severe)},
         false,
         {C::heavilyPlayed, C::damaged, false}},
    };
    // The "already worse" case shows a range is not lifted: a severe crease turns near mint into
    // lightly to moderately played, but leaves heavily played to damaged as it is.
    for (const auto& testCase : cases) {
        EXPECT_EQ(
            ConditionCeilingRules::apply(testCase.baseMin, testCase.baseMax, testCase.defects, testCase.allowMint),
            testCase.range)
            << testCase.label;
    }
}

} // namespace
} // namespace tessavane

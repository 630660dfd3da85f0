#pragma once

#include "models/condition/card_condition_analysis_result.h"

#include <optional>
#include <vector>

namespace tessavane {

// Turns the evidence of a card into a suggested range on the condition scale and an overall confidence: the corner,
// edge and surface scores weighted into a base range, which serious defects then push down. Centering, obstruction,
// the miscut flag and the quality warnings take no part.
class ConditionEvidenceFusionService {
public:
    struct Fused {
        std::optional<SuggestedConditionRange> range;
        double confidence = 0;
    };

    // Only the corner, edge and surface weights are read.
    ConditionEvidenceFusionService(ConditionAnalysisWeights weights, bool allowMint);

    const ConditionAnalysisWeights& weights() const { return m_weights; }
    bool allowMint() const { return m_allowMint; }

    // Always gives a range.
    Fused fuse(const CardConditionEvidence& evidence) const;

private:
    ConditionAnalysisWeights m_weights;
    bool m_allowMint;
};

// The caps serious defects put on a suggested range; the worse of two conditions is the later one on the scale.
namespace ConditionCeilingRules {

SuggestedConditionRange apply(RawCardCondition baseMin, RawCardCondition baseMax,
                              const std::vector<DetectedCardDefect>& defects, bool allowMint);

} // namespace ConditionCeilingRules

} // namespace tessavane

#pragma once

#include "services/condition/condition_analyzers.h"

namespace tessavane {

// Measures the plain border along each edge of one side as the first strong change of brightness met walking inward,
// on lines across the middle of the edge, and reports the left/right and top/bottom splits with a grade band.
class LocalCenteringAnalysisService final : public CenteringAnalysisService {
public:
    CenteringEvidence analyze(const ConditionImageBuffer& buffer, CardSide side) const override;

    // The band of a split: the larger distance of left and top from 50 — up to 2 points excellent, 5 good, 10 fair,
    // beyond poor.
    static CenteringGradeBand band(const CenteringRatios& ratios);
};

} // namespace tessavane

#pragma once

#include "services/condition/condition_analyzers.h"

namespace tessavane {

// Judges the face of one side: how much of it glare hides and whether a strong crease runs down it. Surface grading
// is experimental: without that mode every surface is reported as limited, so fusion leaves it out.
class LocalSurfaceAnalysisService final : public SurfaceAnalysisService {
public:
    SurfaceEvidence analyze(const ConditionImageBuffer& buffer, CardSide side, bool experimental) const override;

    // The surface examined on each side.
    static NormalizedRect region(CardSide side);
};

} // namespace tessavane

#pragma once

#include "domain/services/condition/condition_analyzers.h"

#include <array>

namespace tessavane {

// Rates each edge of one side, the corner squares left out, by its whitened share; an edge drowned in glare is
// reported as uncertain instead.
class LocalEdgeAnalysisService final : public EdgeAnalysisService {
public:
    // The strip examined along each edge, in edge order.
    static const std::array<NormalizedRect, 4>& regions();

    std::vector<EdgeEvidence> analyze(const ConditionImageBuffer& buffer, CardSide side) const override;
};

} // namespace tessavane

#pragma once

#include "domain/services/condition/condition_analyzers.h"

#include <array>

namespace tessavane {

// Rates each corner of one side by the share of its pixels much brighter than the card's own body (whitening);
// a corner drowned in glare is reported as uncertain instead.
class LocalCornerAnalysisService final : public CornerAnalysisService {
public:
    // The patch examined at each corner, in corner order.
    static const std::array<NormalizedRect, 4>& regions();

    std::vector<CornerEvidence> analyze(const ConditionImageBuffer& buffer, CardSide side) const override;
};

} // namespace tessavane

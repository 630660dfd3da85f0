#pragma once

#include "services/condition/condition_analyzers.h"

#include <array>

namespace tessavane {

// Rates each corner of one side by the share of its pale pixels much brighter than the card's own body and frame
// (whitening); a corner drowned in glare is reported as uncertain instead.
class LocalCornerAnalysisService final : public CornerAnalysisService {
public:
    // The patch examined at each corner, in corner order.
    static const std::array<NormalizedRect, 4>& regions();
    // Where each patch's samples are read: the patch itself at the top; at the bottom, where the sampler (reading
    // from a region's top) would only see the patch's inner rows, a band along the rim.
    static const std::array<NormalizedRect, 4>& sampledRegions();

    std::vector<CornerEvidence> analyze(const ConditionImageBuffer& buffer, CardSide side) const override;
};

} // namespace tessavane

#pragma once

#include "services/condition/condition_analyzers.h"

#include <array>

namespace tessavane {

// Rates each edge of one side, the corner squares left out, by its whitened share: pale samples clearly brighter
// than both the card's body and its frame. An edge drowned in glare is reported as uncertain instead.
class LocalEdgeAnalysisService final : public EdgeAnalysisService {
public:
    // How much brighter than its frame a pale sample must be to count as whitened.
    static constexpr double frameMargin = 0.10;

    // The tone of the card's printed frame: the median luminance of the middle of its four rims, where wear shows
    // last.
    static double frameTone(const ConditionImageBuffer& buffer);

    // The strip examined along each edge, in edge order.
    static const std::array<NormalizedRect, 4>& regions();
    // Where each strip's samples are read: a band along its rim, as deep as the frame probes. Stock wears from the
    // rim in, and a frame thinner than the strip leaves its inner part on the print inside (a pale panel).
    static const std::array<NormalizedRect, 4>& sampledRegions();

    std::vector<EdgeEvidence> analyze(const ConditionImageBuffer& buffer, CardSide side) const override;
};

} // namespace tessavane

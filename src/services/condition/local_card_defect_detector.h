#pragma once

#include "services/condition/condition_analyzers.h"

#include <optional>

namespace tessavane {

// Collects the typed defects of one side from its corner and edge ratings, the crease scan and the centering borders.
class LocalCardDefectDetector final : public CardDefectDetector {
public:
    std::vector<DetectedCardDefect> detect(const ConditionImageBuffer& buffer, CardSide side,
                                           const std::vector<CornerEvidence>& corners,
                                           const std::vector<EdgeEvidence>& edges, const SurfaceEvidence& surface,
                                           const CenteringEvidence& centering) const override;

    struct Crease {
        NormalizedRect region;
        double confidence = 0;
    };

    // A sharp left-to-right brightness step repeated down more than 38 % of the card's middle, searched on about 40
    // columns; horizontal lines are not sought.
    static std::optional<Crease> strongCrease(const ConditionImageBuffer& buffer);
};

} // namespace tessavane

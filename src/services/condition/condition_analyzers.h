#pragma once

#include "models/condition/card_condition_evidence.h"

#include <vector>

namespace tessavane {

class ConditionImageBuffer;

// The measurements the condition analysis takes of one side of a straightened card. Implementations hold no state
// and may be called from any thread.

class CenteringAnalysisService {
public:
    virtual ~CenteringAnalysisService() = default;
    virtual CenteringEvidence analyze(const ConditionImageBuffer& buffer, CardSide side) const = 0;
};

class CornerAnalysisService {
public:
    virtual ~CornerAnalysisService() = default;
    // One entry per corner: top left, top right, bottom left, bottom right.
    virtual std::vector<CornerEvidence> analyze(const ConditionImageBuffer& buffer, CardSide side) const = 0;
};

class EdgeAnalysisService {
public:
    virtual ~EdgeAnalysisService() = default;
    // One entry per edge: top, right, bottom, left.
    virtual std::vector<EdgeEvidence> analyze(const ConditionImageBuffer& buffer, CardSide side) const = 0;
};

class SurfaceAnalysisService {
public:
    virtual ~SurfaceAnalysisService() = default;
    // Without `experimental` the surface is only reported as limited.
    virtual SurfaceEvidence analyze(const ConditionImageBuffer& buffer, CardSide side, bool experimental) const = 0;
};

class CardDefectDetector {
public:
    virtual ~CardDefectDetector() = default;
    // The typed defects of one side, from that side's corner, edge, surface and centering evidence and its buffer.
    virtual std::vector<DetectedCardDefect> detect(const ConditionImageBuffer& buffer, CardSide side,
                                                   const std::vector<CornerEvidence>& corners,
                                                   const std::vector<EdgeEvidence>& edges,
                                                   const SurfaceEvidence& surface,
                                                   const CenteringEvidence& centering) const = 0;
};

} // namespace tessavane

/*
 * Turns the glare and crease findings for one card side into a single evidence record, whose notes
 * and confidence hang on whether the reading is limited.
 */
#include "services/condition/local_surface_analysis_service.h"

#include "services/condition/condition_image_buffer.h"
#include "services/condition/local_card_defect_detector.h"

namespace tessavane {

NormalizedRect LocalSurfaceAnalysisService::region(CardSide side)
{
    return side == CardSide::front ? NormalizedRect{0.12, 0.12, 0.76, 0.76} : NormalizedRect{0.1, 0.1, 0.8, 0.8};
}

SurfaceEvidence LocalSurfaceAnalysisService::analyze(const ConditionImageBuffer& buffer, CardSide side,
                                                     bool experimental) const
{
    const double glare = buffer.glareFraction(region(side));
    const bool creased = LocalCardDefectDetector::strongCrease(buffer).has_value();
    // The bound is strict. Glare of 0.12 leaves an experimental reading unlimited with confidence
    // 0.62; glare of 0.13 limits it, adds both notes and drops the confidence to 0.32.
    const bool glaring = glare > 0.12;
    SurfaceEvidence evidence{side, !experimental || glaring, glare, creased, 0.62, {}};
    if (evidence.limited) {
        evidence.notes.push_back(ConditionQualityWarning::surfaceLimited);
        if (glaring) {
            evidence.notes.push_back(ConditionQualityWarning::glare);
        }
        evidence.confidence = 0.32;
    }
    return evidence;
}

} // namespace tessavane

#include "services/condition/condition_obstruction_detector.h"

#include "services/condition/condition_image_buffer.h"

#include <cmath>

namespace tessavane {

ConditionObstruction ConditionObstructionDetector::detect(const ConditionImageBuffer& buffer)
{
    const double top = buffer.meanLuminance({0, 0, 1, 0.03});
    const double centre = buffer.medianLuminance({0.18, 0.18, 0.64, 0.64});
    // A clear sleeve lets the card's own tone through its top strip while its plastic throws glare.
    const bool sleeveOrHolder = std::abs(top - centre) < 0.08 && buffer.glareFraction({0, 0, 1, 1}) > 0.06;
    const double left = buffer.meanLuminance({0, 0, 0.04, 1});
    const bool slab = std::abs(left - centre) > 0.28 && buffer.meanLuminance({0.02, 0.02, 0.06, 0.06}) > 0.55;
    return {sleeveOrHolder, slab, sleeveOrHolder || slab ? 0.62 : 0.4};
}

} // namespace tessavane

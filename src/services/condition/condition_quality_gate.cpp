/*
 * Measures a buffer's sharpness, light and glare, turns each threshold that is crossed into a
 * warning, and derives a confidence band from the warnings. Coverage and the outline flag come
 * from the caller and are only compared, not measured. The band has to be worked out after the
 * last warning is raised and before the list is moved into the result.
 */
#include "services/condition/condition_quality_gate.h"

#include "services/condition/condition_image_buffer.h"

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr NormalizedRect qualityWholeCard{0, 0, 1, 1};
constexpr NormalizedRect qualityCentre{0.18, 0.18, 0.64, 0.64};
constexpr int qualityGridSteps = 24;

bool qualityHas(const std::vector<ConditionQualityWarning>& warnings, ConditionQualityWarning warning)
{
    return std::find(warnings.begin(), warnings.end(), warning) != warnings.end();
}

AnalysisConfidenceBand qualityBand(const std::vector<ConditionQualityWarning>& warnings, double glare, double sharpness)
{
    using W = ConditionQualityWarning;
    // The worst group is tested first, so a blurry photo with glare is low and not medium.
    // Darkness and excess brightness do not take part in the band.
    if (qualityHas(warnings, W::blurry) || qualityHas(warnings, W::lowResolution) ||
        qualityHas(warnings, W::lowCoverage)) {
        return AnalysisConfidenceBand::low;
    }
    if (qualityHas(warnings, W::glare) || qualityHas(warnings, W::poorPerspective)) {
        return AnalysisConfidenceBand::medium;
    }
    // Glare from 0.05 to 0.08 raises no warning but still holds the band at medium, as does a
    // sharpness from 12 to 22.
    return glare < 0.05 && sharpness > 22 ? AnalysisConfidenceBand::high : AnalysisConfidenceBand::medium;
}

} // namespace

double ConditionQualityGate::sharpness(const ConditionImageBuffer& buffer)
{
    const int width = buffer.width();
    const int height = buffer.height();
    const int rowStep = height < qualityGridSteps ? 1 : height / qualityGridSteps;
    const int columnStep = width < qualityGridSteps ? 1 : width / qualityGridSteps;
    // Each point needs a neighbour one step away on both sides, so two rows or fewer leave nothing
    // to measure.
    if (rowStep >= height - rowStep) {
        return 0;
    }
    const auto& luminance = buffer.luminance();
    double sum = 0;
    int count = 0;
    for (int y = rowStep; y < height - rowStep; y += rowStep) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const auto at = [&](int x) { return static_cast<double>(luminance[rowStart + std::clamp(x, 0, width - 1)]); };
        for (int x = columnStep; x < width - columnStep; x += columnStep) {
            // Zero on a flat area or an even ramp, large where a tone breaks off: 100, 200, 100
            // gives |200 - 400| / 255, about 0.78. The neighbours are taken along the row, one
            // column step away.
            sum += std::abs(at(x - columnStep) + at(x + columnStep) - 2 * at(x)) / 255;
            ++count;
        }
    }
    // At this scale the blur limit of 12 is a mean difference of 0.15.
    return count == 0 ? 0 : sum / count * 80;
}

ConditionImageQuality ConditionQualityGate::evaluate(const ConditionImageBuffer& buffer, double coverage,
                                                     bool didDetectQuad)
{
    using W = ConditionQualityWarning;
    const double brightness = buffer.meanLuminance(qualityWholeCard);
    const double centreMedian = buffer.medianLuminance(qualityCentre);
    const double sharp = sharpness(buffer);
    const double glare = buffer.glareFraction(qualityWholeCard);

    std::vector<ConditionQualityWarning> warnings;
    const auto raise = [&](bool holds, ConditionQualityWarning warning) {
        if (holds) {
            warnings.push_back(warning);
        }
    };
    raise(sharp < 12, W::blurry);
    raise(brightness < 0.16, W::tooDark);
    raise(brightness > 0.9, W::tooBright);
    raise(glare > 0.08, W::glare);
    raise(coverage < 0.42, W::lowCoverage);
    // Tests the size of the buffer, which `ConditionImageBuffer::from` has already capped at 900 ×
    // 1260.
    raise(buffer.width() < 480 || buffer.height() < 670, W::lowResolution);
    raise(!didDetectQuad, W::poorPerspective);

    ConditionImageQuality quality;
    quality.sharpness = sharp;
    quality.blurScore = sharp;
    quality.brightness = brightness;
    quality.contrast = std::abs(centreMedian - brightness);
    quality.glareCoverage = glare;
    quality.coverage = coverage;
    quality.width = buffer.width();
    quality.height = buffer.height();
    quality.band = qualityBand(warnings, glare, sharp);
    quality.warnings = std::move(warnings);
    return quality;
}

} // namespace tessavane

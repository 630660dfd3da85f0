/*
 * Turns four photo measurements into a report with warnings, and hashes reports. The outline
 * warning is added afterwards to a copy, which keeps it behind the quality warnings.
 */
#include "models/recognition/image_quality_report.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {

ImageQualityReport ImageQualityReport::analyzed(double blurScore, double brightness, double contrast, double coverage)
{
    ImageQualityReport report{
        .blurScore = blurScore, .brightness = brightness, .contrast = contrast, .coverage = coverage};
    // The comparisons are strict, so a blur score of exactly 18 raises nothing.
    if (blurScore < blurryBelow) {
        report.warnings.push_back(RecognitionWarning::blurry);
    }
    if (brightness < tooDarkBelow) {
        report.warnings.push_back(RecognitionWarning::tooDark);
    }
    if (brightness > tooBrightAbove) {
        report.warnings.push_back(RecognitionWarning::tooBright);
    }
    // Tested independently of tooBright: brightness 0.9 with contrast 0.1 raises both, while 0.85
    // with 0.1 raises glare alone.
    if (brightness > glareBrightnessAbove && contrast < glareContrastBelow) {
        report.warnings.push_back(RecognitionWarning::glare);
    }
    if (coverage < moveCloserCoverageBelow) {
        report.warnings.push_back(RecognitionWarning::moveCloser);
    }
    return report;
}

ImageQualityReport ImageQualityReport::markingCardOutline(bool didDetectQuad) const
{
    auto report = *this;
    if (!didDetectQuad) {
        report.warnings.push_back(RecognitionWarning::noCardDetected);
    }
    return report;
}

std::size_t ImageQualityReport::hashValue() const
{
    HashCombiner combiner;
    combiner.add(blurScore).add(brightness).add(contrast).add(coverage).add(warnings.size());
    // List order counts in the hash, as it does in the report's equality.
    for (const auto warning : warnings) {
        combiner.add(warning);
    }
    return combiner.value();
}

} // namespace tessavane

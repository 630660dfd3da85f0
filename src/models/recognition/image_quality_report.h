#pragma once

#include "models/recognition/recognition_warning.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tessavane {

// How usable a processed photo is, measured on its normalized card image.
struct ImageQualityReport {
    static constexpr double blurryBelow = 18;
    static constexpr double tooDarkBelow = 0.18;
    static constexpr double tooBrightAbove = 0.88;
    static constexpr double glareBrightnessAbove = 0.82;
    static constexpr double glareContrastBelow = 0.12;
    static constexpr double moveCloserCoverageBelow = 0.28;

    // Sum of the absolute second differences of the sampled luminance; higher is sharper.
    double blurScore = 0;
    double brightness = 0;
    double contrast = 0;
    // The share of the photo the straightened card quadrilateral covered; 1 for a photo already framed to the card.
    double coverage = 0;
    std::vector<RecognitionWarning> warnings;

    // The measurements with the quality warnings their rules raise, in the order blurry, tooDark, tooBright, glare,
    // moveCloser.
    static ImageQualityReport analyzed(double blurScore, double brightness, double contrast, double coverage);
    // noCardDetected after the quality warnings when no card outline was accepted, a photo already framed to the card
    // included.
    ImageQualityReport markingCardOutline(bool didDetectQuad) const;

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const ImageQualityReport&, const ImageQualityReport&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::ImageQualityReport> {
    std::size_t operator()(const tessavane::ImageQualityReport& value) const noexcept { return value.hashValue(); }
};

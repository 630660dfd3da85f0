#pragma once

#include "models/recognition/card_ocr_region.h"

#include <string>
#include <vector>

namespace tessavane::FooterOCRPreprocessor {

// One piece of text a footer pass read, placed by the centre of its box on the card (top-down y).
struct ObservedFragment {
    std::string text;
    double confidence = 0;
    double x = 0;
    double y = 0;

    friend bool operator==(const ObservedFragment&, const ObservedFragment&) = default;
};

// The outcome of one footer pass, for the acquisition log only; never stored.
struct PassDiagnostics {
    // Raw value of the pass's identity profile.
    std::string profile;
    std::string pass;
    // The crop on the card, top-left origin.
    NormalizedRect crop;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double scale = 1;
    // Raw value of the pass's preprocess mode.
    std::string preprocess;
    // At most the first 12 fragments read.
    std::vector<ObservedFragment> observations;
    // The collector number the pass was anchored on, or "pending".
    std::string collectorAnchor;
    // The fragments shaped like a set code.
    std::vector<std::string> candidateFragments;
    // The set code read, or the candidate fragments joined with "+".
    std::string reconstructed;
    // The set code read, or empty.
    std::string resolvedSet;
    // Why no set code was read; empty when one was.
    std::string rejection;

    // One labelled line per field, joined with line feeds; empty texts shown as "—".
    std::string formatted() const;

    friend bool operator==(const PassDiagnostics&, const PassDiagnostics&) = default;
};

} // namespace tessavane::FooterOCRPreprocessor

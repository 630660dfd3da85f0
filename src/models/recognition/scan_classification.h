#pragma once

#include "models/catalog/catalog_counts.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/scan_classification_outcome.h"

#include <optional>

namespace tessavane {

// What a finished scan is, with the reason of a failing outcome.
struct ScanClassificationVerdict {
    ScanClassificationOutcome outcome = ScanClassificationOutcome::noMatch;
    std::optional<ScanFailureReason> failureReason;

    friend bool operator==(const ScanClassificationVerdict&, const ScanClassificationVerdict&) = default;
};

// Decides from a finished recognition and the catalog's size whether the scan is an automatic match, needs review,
// waits for catalog data, has no readable identity or has no match. Pure; only the card count takes part.
struct ScanClassification {
    // Fewer user-perceived characters than this, once trimmed, count as no text read.
    static constexpr std::size_t minimumReadableCharacters = 3;
    // Below this a `none` grade is reported as too unsure rather than as plain review.
    static constexpr double confidenceThreshold = 0.28;

    static ScanClassificationVerdict classify(const CardRecognitionResult& result, const CatalogCounts& catalogCounts);
};

} // namespace tessavane

#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Whether a number/total reading sits where a collector number is printed.
enum class CollectorSpatialEligibility {
    accepted,
    borderline,
    rejected,
};

std::string_view toString(CollectorSpatialEligibility eligibility);
std::optional<CollectorSpatialEligibility> collectorSpatialEligibilityFromString(std::string_view text);

// A box in the observation's coordinates: fractions of the card, origin at the lower-left corner.
struct CollectorNumberBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const CollectorNumberBox&, const CollectorNumberBox&) = default;
};

// One observation that reads as a collector number, with the verdict on where it sits.
struct CollectorNumberCandidate {
    std::string text;
    std::string number;
    std::string total;
    CollectorNumberBox boundingBox;
    double topDownY = 0;
    CardOCRRegionKind region = CardOCRRegionKind::unknown;
    double ocrConfidence = 0;
    double syntaxScore = 1;
    double spatialScore = 0;
    CollectorSpatialEligibility eligibility = CollectorSpatialEligibility::rejected;
    std::string reason;

    friend bool operator==(const CollectorNumberCandidate&, const CollectorNumberCandidate&) = default;
};

// Number/total texts turn up all over a card; only those in or just above the footer's collector corner count.
namespace CollectorNumberSpatialGate {

// One candidate per observation holding a number/total, in observation order, rejected ones included.
std::vector<CollectorNumberCandidate> candidates(const std::vector<OCRObservation>& observations,
                                                 const CardOCRRegionLayout& layout);
// The best candidate not rejected: highest position score, then recognition confidence, then lowest on the card,
// then the first met.
std::optional<CollectorNumberCandidate> select(const std::vector<OCRObservation>& observations,
                                               const CardOCRRegionLayout& layout);

} // namespace CollectorNumberSpatialGate

} // namespace tessavane

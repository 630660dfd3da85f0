/*
 * Finds a card's collector number among its recognised texts by judging where each number/total
 * reading sits. candidates parses the observations and gives each reading a verdict from
 * collectorGateSpatial; select runs candidates, drops the rejected readings and keeps the one that
 * collectorGateRanksAbove puts first. Rejected readings stay in the result of candidates with a
 * reason, so a caller can see why a text was passed over.
 */
#include "services/recognition/ocr/collector_number_spatial_gate.h"

#include "foundation/json/enum_names.h"
#include "models/catalog/collector_number_parser.h"

#include <algorithm>

namespace tessavane {

namespace {

// One table serves both directions, so the names written by toString are the ones the reverse
// lookup knows.
constexpr auto collectorSpatialEligibilityNames = enumNames<CollectorSpatialEligibility>(
    {.what = "collector spatial eligibility"}, {
                                                   {CollectorSpatialEligibility::accepted, "accepted"},
                                                   {CollectorSpatialEligibility::borderline, "borderline"},
                                                   {CollectorSpatialEligibility::rejected, "rejected"},
                                               });

struct CollectorSpatialVerdict {
    CollectorSpatialEligibility eligibility;
    double score;
    // Views a string literal, which outlives the verdict; candidates copies it into a string of
    // its own.
    std::string_view reason;
};

// The footer-adjacent band starts this far above the collector rectangle, and never above this depth.
constexpr double collectorGateBandAboveCollector = 0.14;
constexpr double collectorGateBandLowestStart = 0.70;

CollectorSpatialVerdict collectorGateSpatial(double topDownY, CardOCRRegionKind region,
                                             const CardOCRRegionLayout& layout)
{
    using Eligibility = CollectorSpatialEligibility;
    constexpr std::string_view footerAdjacent = "footer-adjacent metadata region";
    // The two footer regions are settled by region alone, before depth is looked at.
    switch (region) {
    case CardOCRRegionKind::collector:
        return {Eligibility::accepted, 1.0, "collector footer region"};
    case CardOCRRegionKind::footerStats:
        return {Eligibility::borderline, 0.78, footerAdjacent};
    default:
        break;
    }
    // Depths grow downwards from the top of the card. A collector rectangle starting at 0.90 opens
    // the band at 0.76; one starting at 0.80 would give 0.66, which is raised to 0.70.
    const double bandStart =
        std::max(layout.collector.y - collectorGateBandAboveCollector, collectorGateBandLowestStart);
    // Tested before the regions below, so a reading deep enough is borderline even if its region
    // is artwork or title.
    if (topDownY >= bandStart) {
        return {Eligibility::borderline, 0.70, footerAdjacent};
    }
    // The verdict is already rejection with score 0; the region only chooses the reason.
    switch (region) {
    case CardOCRRegionKind::header:
    case CardOCRRegionKind::classification:
    case CardOCRRegionKind::title:
        return {Eligibility::rejected, 0, "header region"};
    case CardOCRRegionKind::artwork:
        return {Eligibility::rejected, 0, "artwork region"};
    default:
        return {Eligibility::rejected, 0, "outside collector footer region"};
    }
}

bool collectorGateRanksAbove(const CollectorNumberCandidate& candidate, const CollectorNumberCandidate& best)
{
    if (candidate.spatialScore != best.spatialScore) {
        return candidate.spatialScore > best.spatialScore;
    }
    if (candidate.ocrConfidence != best.ocrConfidence) {
        return candidate.ocrConfidence > best.ocrConfidence;
    }
    return candidate.topDownY > best.topDownY;
}

} // namespace

std::string_view toString(CollectorSpatialEligibility eligibility)
{
    return collectorSpatialEligibilityNames.toString(eligibility);
}

std::optional<CollectorSpatialEligibility> collectorSpatialEligibilityFromString(std::string_view text)
{
    return collectorSpatialEligibilityNames.fromString(text);
}

std::vector<CollectorNumberCandidate>
CollectorNumberSpatialGate::candidates(const std::vector<OCRObservation>& observations,
                                       const CardOCRRegionLayout& layout)
{
    std::vector<CollectorNumberCandidate> result;
    for (const auto& observation : observations) {
        // A copyright or credit line holds digits and slashes but never the number; a promo number prints no total.
        auto match = CollectorNumberParser::numberLineMatch(observation.text);
        if (!match || match->total.empty()) {
            continue;
        }
        const double topDownY = observation.topDownCenterY();
        const auto region = observation.region(layout);
        const auto verdict = collectorGateSpatial(topDownY, region, layout);
        // The box keeps the observation's own coordinates, while topDownY holds the centre
        // measured from the top, the value the verdict was based on.
        result.push_back({
            .text = observation.text,
            .number = std::move(match->number),
            .total = std::move(match->total),
            .boundingBox = {observation.x, observation.y, observation.width, observation.height},
            .topDownY = topDownY,
            .region = region,
            .ocrConfidence = observation.confidence,
            .syntaxScore = 1.0,
            .spatialScore = verdict.score,
            .eligibility = verdict.eligibility,
            .reason = std::string(verdict.reason),
        });
    }
    return result;
}

std::optional<CollectorNumberCandidate>
CollectorNumberSpatialGate::select(const std::vector<OCRObservation>& observations, const CardOCRRegionLayout& layout)
{
    std::optional<CollectorNumberCandidate> best;
    for (auto& candidate : candidates(observations, layout)) {
        // A score of 0 would not keep a rejected reading out by itself: as the only candidate it
        // would become best.
        if (candidate.eligibility == CollectorSpatialEligibility::rejected) {
            continue;
        }
        if (!best || collectorGateRanksAbove(candidate, *best)) {
            // Moving is fine here, as the list belongs to this loop alone and each entry is
            // visited once.
            best = std::move(candidate);
        }
    }
    return best;
}

} // namespace tessavane

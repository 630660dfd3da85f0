/*
 * Turns condition evidence into a suggested range and a confidence. Corners, edges and surface
 * each get a score, and fuse averages those with usable evidence by their weights. The total picks
 * a base range, which ConditionCeilingRules then worsens according to the defects found. The
 * confidence is worked out separately, from the findings' own confidences and the image quality
 * band, so a poor card can still be graded with high confidence.
 */
#include "services/condition/condition_evidence_fusion_service.h"

#include <algorithm>
#include <array>

namespace tessavane {
namespace {

// fuse reads the value only when `available` is set; an unavailable aspect is left out of the
// average instead of pulling it toward a default.
struct AspectScore {
    double value = 0.5;
    bool available = false;
};

bool usableRim(bool glareLimited, bool uncertain)
{
    return !glareLimited && !uncertain;
}

double cornerValue(CornerObservation observation)
{
    switch (observation) {
    case CornerObservation::sharp:
        return 1.0;
    case CornerObservation::minorWear:
    case CornerObservation::whitening:
        return 0.78;
    case CornerObservation::rounding:
        return 0.62;
    case CornerObservation::crease:
        return 0.35;
    case CornerObservation::damage:
        return 0.15;
    case CornerObservation::uncertain:
        break;
    }
    // Uncertain corners are filtered out by usableRim before scoring, so this zero does not enter
    // a mean.
    return 0;
}

double edgeValue(EdgeObservation observation)
{
    switch (observation) {
    case EdgeObservation::clean:
        return 1.0;
    case EdgeObservation::whitening:
        return 0.78;
    case EdgeObservation::fraying:
    case EdgeObservation::wear:
        return 0.6;
    case EdgeObservation::chipping:
    case EdgeObservation::dent:
    case EdgeObservation::peeling:
    case EdgeObservation::cut:
        return 0.28;
    case EdgeObservation::uncertain:
        break;
    }
    return 0;
}

AspectScore scoreCorners(const std::vector<CornerEvidence>& corners)
{
    double sum = 0;
    int count = 0;
    for (const auto& corner : corners) {
        // Corners hidden by glare or uncertain leave both the sum and the count, so they do not
        // lower the score. Two sharp corners, one with whitening and one under glare give (1 + 1 +
        // 0.78) / 3, about 0.93.
        if (usableRim(corner.glareLimited, corner.observation == CornerObservation::uncertain)) {
            sum += cornerValue(corner.observation);
            ++count;
        }
    }
    return count == 0 ? AspectScore{} : AspectScore{sum / count, true};
}

AspectScore scoreEdges(const std::vector<EdgeEvidence>& edges)
{
    double sum = 0;
    int count = 0;
    for (const auto& edge : edges) {
        if (usableRim(edge.glareLimited, edge.observation == EdgeObservation::uncertain)) {
            sum += edgeValue(edge.observation);
            ++count;
        }
    }
    return count == 0 ? AspectScore{} : AspectScore{sum / count, true};
}

AspectScore scoreSurface(const std::optional<SurfaceEvidence>& front, const std::optional<SurfaceEvidence>& back)
{
    if (!front && !back) {
        return {};
    }
    double sum = 0;
    int count = 0;
    for (const auto* surface : {&front, &back}) {
        // A limited side gives no score. When every side present is limited, the aspect is
        // unavailable and its weight drops out in fuse.
        if (*surface && !(*surface)->limited) {
            sum += (*surface)->majorDefectsDetected ? 0.35 : 0.9;
            ++count;
        }
    }
    return count == 0 ? AspectScore{0.72, false} : AspectScore{sum / count, true};
}

template <typename Item> double meanConfidence(const std::vector<Item>& items)
{
    double sum = 0;
    for (const auto& item : items) {
        sum += item.confidence;
    }
    // The list must not be empty, or this divides zero by zero; fusedConfidence checks that first.
    return sum / static_cast<double>(items.size());
}

double qualityShare(AnalysisConfidenceBand band)
{
    switch (band) {
    case AnalysisConfidenceBand::high:
        return 0.225;
    case AnalysisConfidenceBand::medium:
        return 0.175;
    case AnalysisConfidenceBand::low:
        return 0.1125;
    case AnalysisConfidenceBand::unavailable:
        break;
    }
    return 0.05;
}

// Fixed shares of each finding's own confidence and of the capture's band; they do not follow the weights.
double fusedConfidence(const CardConditionEvidence& evidence)
{
    // An aspect without findings counts as if its confidence were 0.5: 0.15 is half of 0.3, as
    // 0.125 is half of 0.25 for edges and 0.1 half of 0.2 for surface. With every confidence at
    // 0.8 and a medium band, the result is 0.24 + 0.2 + 0.16 + 0.175 = 0.775.
    const double corners = evidence.corners.empty() ? 0.15 : 0.3 * meanConfidence(evidence.corners);
    const double edges = evidence.edges.empty() ? 0.125 : 0.25 * meanConfidence(evidence.edges);
    double surfaceSum = 0;
    int surfaces = 0;
    for (const auto* surface : {&evidence.frontSurface, &evidence.backSurface}) {
        // Limited surfaces count here too, unlike in scoreSurface.
        if (*surface) {
            surfaceSum += (*surface)->confidence;
            ++surfaces;
        }
    }
    const double surface = surfaces == 0 ? 0.1 : 0.2 * surfaceSum / surfaces;
    return std::clamp(corners + edges + surface + qualityShare(evidence.imageQuality.band), 0.0, 1.0);
}

std::pair<RawCardCondition, RawCardCondition> baseRange(double total, AnalysisConfidenceBand band)
{
    using C = RawCardCondition;
    // The thresholds are tested from the top down, so each branch can rely on the total being
    // below the previous one. A total of 0.9 gives near mint alone under a high band, but near
    // mint to lightly played under any other.
    if (total >= 0.88) {
        return {C::nearMint, band == AnalysisConfidenceBand::high ? C::nearMint : C::lightlyPlayed};
    }
    if (total >= 0.72) {
        return {C::nearMint, C::lightlyPlayed};
    }
    if (total >= 0.55) {
        return {C::lightlyPlayed, C::moderatelyPlayed};
    }
    if (total >= 0.38) {
        return {C::moderatelyPlayed, C::heavilyPlayed};
    }
    return {C::heavilyPlayed, C::damaged};
}

RawCardCondition worse(RawCardCondition first, RawCardCondition second)
{
    // Works only while the enumerators of RawCardCondition run from best to worst.
    return std::max(first, second);
}

} // namespace

ConditionEvidenceFusionService::ConditionEvidenceFusionService(ConditionAnalysisWeights weights, bool allowMint)
    : m_weights(weights)
    , m_allowMint(allowMint)
{
}

ConditionEvidenceFusionService::Fused ConditionEvidenceFusionService::fuse(const CardConditionEvidence& evidence) const
{
    const std::array<std::pair<double, AspectScore>, 3> aspects{
        std::pair{m_weights.corners, scoreCorners(evidence.corners)},
        std::pair{m_weights.edges, scoreEdges(evidence.edges)},
        std::pair{m_weights.surface, scoreSurface(evidence.frontSurface, evidence.backSurface)}};
    double weightSum = 0;
    bool anyAvailable = false;
    for (const auto& [weight, score] : aspects) {
        if (score.available) {
            weightSum += weight;
            anyAvailable = true;
        }
    }
    // Returns before the division by weightSum below. The range and the low confidence are fixed
    // here, and neither the defects nor the mint setting play a part.
    if (!anyAvailable || weightSum <= 0) {
        return {SuggestedConditionRange{RawCardCondition::nearMint, RawCardCondition::lightlyPlayed, false}, 0.25};
    }
    double total = 0;
    for (const auto& [weight, score] : aspects) {
        if (score.available) {
            // Dividing by the available weights makes them add up to 1 again. With weights 0.3 for
            // corners scoring 1.0 and 0.2 for edges scoring 0.6, and no usable surface, the total
            // is 0.6 * 1.0 + 0.4 * 0.6 = 0.84.
            total += weight / weightSum * score.value;
        }
    }
    const auto [minimum, maximum] = baseRange(total, evidence.imageQuality.band);
    return {ConditionCeilingRules::apply(minimum, maximum, evidence.defects, m_allowMint), fusedConfidence(evidence)};
}

SuggestedConditionRange ConditionCeilingRules::apply(RawCardCondition baseMin, RawCardCondition baseMax,
                                                     const std::vector<DetectedCardDefect>& defects, bool allowMint)
{
    using C = RawCardCondition;
    using T = CardDefectType;
    // The severity must match exactly; a severe defect does not set off a rule for moderate ones.
    const auto any = [&](DefectSeverity severity, std::initializer_list<CardDefectType> types) {
        return std::any_of(defects.begin(), defects.end(), [&](const DetectedCardDefect& defect) {
            return defect.severity == severity && std::find(types.begin(), types.end(), defect.type) != types.end();
        });
    };
    C minimum = baseMin;
    C maximum = baseMax;
    // The rules build on each other and only move toward worse conditions. A severe crease turns
    // near mint to lightly played into lightly played to moderately played.
    if (any(DefectSeverity::severe, {T::crease})) {
        minimum = worse(minimum, C::lightlyPlayed);
        maximum = worse(maximum, C::moderatelyPlayed);
    }
    if (any(DefectSeverity::severe, {T::cornerWear, T::surfaceDamage})) {
        minimum = worse(minimum, C::heavilyPlayed);
        maximum = C::damaged;
    }
    if (any(DefectSeverity::moderate, {T::whitening, T::edgeWear, T::cornerWear}) ||
        any(DefectSeverity::minor, {T::whitening, T::edgeWear})) {
        // Changes only a mint minimum; the effect is mostly on the maximum, so near mint alone
        // with minor whitening becomes near mint to lightly played.
        minimum = worse(minimum, C::nearMint);
        maximum = worse(maximum, C::lightlyPlayed);
    }
    // baseRange starts at near mint, so a range coming from fuse does not enter this branch.
    if (!allowMint && minimum == C::mint) {
        minimum = C::nearMint;
        maximum = worse(maximum, C::nearMint);
    }
    // Keeps the maximum from being better than the minimum, even when the base range was passed in
    // reversed.
    return {minimum, worse(maximum, minimum), allowMint};
}

} // namespace tessavane

#include "services/recognition/candidates/recognition_score_fusion_service.h"

#include "foundation/sorting/stable_merge_sort.h"
#include "models/catalog/card_family.h"
#include "services/recognition/candidates/candidate_ranking_evidence.h"
#include "services/recognition/candidates/card_candidate_ranking_service.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

namespace tessavane {
namespace {

using Reason = RecognitionReason;

constexpr double fusionThinLead = 0.08;
constexpr double fusionThinLeadCap = 0.68;
constexpr float fusionCloseDistance = 0.05F;
constexpr double fusionDistanceLead = 0.10;
constexpr double fusionCloseDistanceCap = 0.72;

bool fusionHasReason(const CardRecognitionCandidate& candidate, Reason reason)
{
    return std::find(candidate.reasons.begin(), candidate.reasons.end(), reason) != candidate.reasons.end();
}

double fusionClamped(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

// A number matched with a name or set code is no printed identity while the row's total contradicts the one read.
bool fusionIsIdentityMatch(const CardRecognitionCandidate& candidate)
{
    return fusionHasReason(candidate, Reason::collectorExact) && !contradictsTheTotalRead(candidate.reasons) &&
           (fusionHasReason(candidate, Reason::setTotalMatch) || fusionHasReason(candidate, Reason::nameExact) ||
            fusionHasReason(candidate, Reason::setCodeMatch));
}

bool fusionIsUsable(const VisualRecognitionResult* result)
{
    return result && result->score && result->evidence.availability == VisualMatchAvailability::matched;
}

// The comparison looked for the card's picture or print and found none.
bool fusionHasNoPicture(const VisualRecognitionResult* result)
{
    return result && !result->score && result->evidence.availability == VisualMatchAvailability::unavailable;
}

// A poor photo makes the visual comparison less trustworthy than the text read from it.
FusionWeights::Blend fusionBlendFor(double quality, const FusionWeights& fusion, const ImageQualityReport& report)
{
    auto blend =
        quality >= 0.75 ? fusion.strongMetadata : (quality >= 0.4 ? fusion.moderateMetadata : fusion.weakMetadata);
    const auto& warnings = report.warnings;
    const bool poorPhoto = std::any_of(warnings.begin(), warnings.end(), [](RecognitionWarning warning) {
        return warning == RecognitionWarning::blurry || warning == RecognitionWarning::glare ||
               warning == RecognitionWarning::moveCloser;
    });
    if (poorPhoto) {
        blend.metadata = std::min(blend.metadata + 0.15, 0.8);
        blend.visual = 1 - blend.metadata;
    }
    return blend;
}

// What the scan as a whole brings to every candidate's fusion.
struct FusionScanContext {
    const ExtractedCardMetadata& extracted;
    const FusionWeights& fusion;
    FusionWeights::Blend blend;
    // Some card of the scan was compared visually with a score.
    bool visualEvidence = false;
    // What a card left uncompared is assumed to score.
    double missingVisualScore = 0;
    // What a card that has no picture yet is assumed to score.
    double picturelessVisualScore = 0;
};

// The prior, unless no card compared reaches it: then the least alike of the cards compared. A card left uncompared
// though the comparison could have looked at it must gain nothing by it; on a dim or blurred photo, where every card
// compared scores low, the cards never looked at would otherwise outrank every card that was.
double fusionMissingVisualScore(const std::vector<VisualRecognitionResult>& visual, double prior)
{
    std::optional<double> best;
    std::optional<double> least;
    for (const auto& result : visual) {
        if (fusionIsUsable(&result)) {
            best = std::max(best.value_or(*result.score), *result.score);
            least = std::min(least.value_or(*result.score), *result.score);
        }
    }
    return best && *best < prior ? *least : prior;
}

// A printing that has no picture yet (its artwork still downloading) is judged by its text, and assumed to look as
// alike as a card that is not the one photographed can look in this photo: the level nine in ten of the pictures
// compared reach at most, the most alike left out, as it may be the card itself. Most cards compared are not the
// card; a pictured namesake that looked no more alike than those is no likelier the card than the printing not yet
// seen, and must not pass it on its picture when the text says as much for both. The fixed prior alone would mark
// every such printing down below the cards that merely look like any card. With fewer than three pictures compared
// nothing tells how alike the others look: then the most alike, at most the prior.
double fusionPicturelessVisualScore(const std::vector<VisualRecognitionResult>& visual, double prior)
{
    std::vector<double> scores;
    for (const auto& result : visual) {
        if (fusionIsUsable(&result)) {
            scores.push_back(*result.score);
        }
    }
    if (scores.empty()) {
        return prior;
    }
    const auto mostAlike = std::ranges::max_element(scores);
    if (scores.size() < 3) {
        return std::min(*mostAlike, prior);
    }
    scores.erase(mostAlike);
    const auto upperTenth = scores.begin() + static_cast<std::ptrdiff_t>(std::ceil(0.9 * scores.size())) - 1;
    std::nth_element(scores.begin(), upperTenth, scores.end());
    return *upperTenth;
}

// Whether anything read from the card matched this candidate. A score made only of near misses (a garbled title a
// third alike) says nothing for the card, and on a photo too blurred to read it would outweigh the artwork's match.
bool fusionTextMatched(const CardRecognitionCandidate& candidate)
{
    constexpr Reason matches[] = {Reason::nameExact,      Reason::nameFuzzy,       Reason::cardFamilyMatch,
                                  Reason::cardClassMatch, Reason::collectorExact,  Reason::collectorClose,
                                  Reason::hpMatch,        Reason::stageMatch,      Reason::regulationMatch,
                                  Reason::setTotalMatch,  Reason::attackMatch,     Reason::illustratorMatch,
                                  Reason::typeMatch,      Reason::typeSymbolMatch, Reason::setCodeMatch};
    return std::any_of(std::begin(matches), std::end(matches),
                       [&](Reason reason) { return fusionHasReason(candidate, reason); });
}

double fusedScore(const CardRecognitionCandidate& candidate, const VisualRecognitionResult* result,
                  const FusionScanContext& scan)
{
    const bool identity = fusionIsIdentityMatch(candidate);
    const double metadata = fusionTextMatched(candidate) ? candidate.metadataScore : 0.0;
    const auto& blend = identity ? scan.fusion.identityMetadata : scan.blend;
    double fused = candidate.metadataScore;
    if (fusionIsUsable(result)) {
        fused = blend.visual * *result->score + blend.metadata * metadata;
    } else if (scan.visualEvidence) {
        // Unmeasured is unknown, never a perfect match: a printing whose artwork was not compared must not keep its
        // whole text score over a namesake that was compared and looked a little off.
        const double assumed = fusionHasNoPicture(result) ? scan.picturelessVisualScore : scan.missingVisualScore;
        fused = blend.metadata * metadata + blend.visual * assumed;
    }
    const auto& category = scan.extracted.energyCategory;
    if (category && category->strength == EnergyCategoryStrength::strong &&
        fusionHasReason(candidate, Reason::cardClassMismatch)) {
        fused *= 0.12;
    }
    if (fusionHasReason(candidate, Reason::setCodeMismatch)) {
        fused *= setCodeMismatchFactor(scan.extracted.energyFooter);
    }
    return fused;
}

double fusedConfidence(double fused, const CardRecognitionCandidate& candidate, const FusionScanContext& scan)
{
    const auto& extracted = scan.extracted;
    double confidence = fused;
    if (fusionHasReason(candidate, Reason::collectorMismatch)) {
        confidence *= scan.fusion.collectorContradiction;
    }
    if (fusionHasReason(candidate, Reason::setTotalMismatch) && extracted.collectorNumber) {
        const bool identityHolds =
            fusionHasReason(candidate, Reason::collectorExact) &&
            (fusionHasReason(candidate, Reason::nameExact) || fusionHasReason(candidate, Reason::nameFuzzy));
        confidence *= identityHolds ? 0.98 : 0.92;
    }
    if (fusionHasReason(candidate, Reason::hpMismatch)) {
        confidence *= scan.fusion.hpContradiction;
    }
    if (fusionHasReason(candidate, Reason::stageMismatch)) {
        confidence *= scan.fusion.stageContradiction;
    }
    if (extracted.nameConfidence && *extracted.nameConfidence < 0.7) {
        confidence *= 0.9 + 0.1 * *extracted.nameConfidence;
    }
    if (extracted.collectorConfidence && *extracted.collectorConfidence < 0.7 &&
        (fusionHasReason(candidate, Reason::collectorExact) || fusionHasReason(candidate, Reason::collectorClose))) {
        confidence *= 0.92 + 0.08 * *extracted.collectorConfidence;
    }
    confidence = heldBelowStrongOnAContradictedTotal(candidate.reasons, confidence);
    confidence = heldBelowStrongOnAnUnsureLoneNumber(candidate.reasons, extracted, confidence);
    return heldBelowStrongUnlessTheCardWasRead(candidate.reasons, confidence);
}

template <typename Value> void fusionTakePresent(std::optional<Value>& field, const std::optional<Value>& value)
{
    if (value) {
        field = value;
    }
}

void fusionTakeVisualResult(CardRecognitionCandidate& candidate, const VisualRecognitionResult& result)
{
    const auto& evidence = result.evidence;
    candidate.reasons.insert(candidate.reasons.end(), result.reasons.begin(), result.reasons.end());
    fusionTakePresent(candidate.perceptualHashScore, evidence.perceptualHashSimilarity);
    fusionTakePresent(candidate.featurePrintScore, evidence.wholeCardSimilarity);
    fusionTakePresent(candidate.visualDistance, evidence.wholeCardDistance);
    fusionTakePresent(candidate.artworkRegionScore, evidence.artworkSimilarity);
    fusionTakePresent(candidate.headerRegionScore, evidence.headerSimilarity);
    fusionTakePresent(candidate.footerRegionScore, evidence.footerSimilarity);
    fusionTakePresent(candidate.symbolRegionScore, evidence.setSymbolSimilarity);
    fusionTakePresent(candidate.editionRegionScore, evidence.editionSimilarity);
    candidate.visualAvailability = evidence.availability;
    candidate.evidence = evidence;
}

CardRecognitionCandidate fuseCandidate(CardRecognitionCandidate candidate, const VisualRecognitionResult* result,
                                       const FusionScanContext& scan)
{
    const double fused = fusedScore(candidate, result, scan);
    const double confidence = fusionClamped(fusedConfidence(fused, candidate, scan));
    const bool usable = fusionIsUsable(result);
    candidate.finalScore = fusionClamped(fused);
    candidate.confidence = confidence;
    if (result) {
        fusionTakeVisualResult(candidate, *result);
    } else {
        candidate.visualAvailability = VisualMatchAvailability::unavailable;
    }
    const bool compared =
        result && (result->evidence.availability == VisualMatchAvailability::matched || result->score.has_value());
    if (!compared && !fusionHasReason(candidate, Reason::visualUnavailable)) {
        candidate.reasons.push_back(Reason::visualUnavailable);
    }
    if (usable) {
        candidate.visualScore = result->score;
    }
    if (candidate.explanation) {
        if (usable) {
            candidate.explanation->imageSimilarity = {.status = HybridMatchSignal::Status::fuzzy,
                                                      .score = result->score,
                                                      .confidence = std::nullopt,
                                                      .detail = "visual"};
        }
        candidate.explanation->overallConfidence = confidence;
    }
    return candidate;
}

double fusionMargin(const std::vector<CardRecognitionCandidate>& candidates)
{
    if (candidates.empty()) {
        return 0;
    }
    if (candidates.size() == 1) {
        return candidates[0].finalScore;
    }
    return candidates[0].finalScore - candidates[1].finalScore;
}

// The two closest cards lie so near each other that the feature print cannot tell them apart.
bool fusionDistancesAmbiguous(const std::vector<CardRecognitionCandidate>& candidates)
{
    std::vector<float> distances;
    for (const auto& candidate : candidates) {
        if (candidate.visualDistance) {
            distances.push_back(*candidate.visualDistance);
        }
    }
    if (distances.size() < 2) {
        return false;
    }
    std::partial_sort(distances.begin(), distances.begin() + 2, distances.end());
    return distances[1] - distances[0] < fusionCloseDistance;
}

bool fusionNameIsUsable(const std::optional<std::string>& name)
{
    return name && !CardClassificationLexicon::isGenericTitle(*name);
}

double fusionFooterPoints(const EnergyFooterMetadata& footer)
{
    const bool hasSetCode = footer.rawSetCode || footer.normalizedSetCode;
    double points = 0;
    if (hasSetCode && footer.collectorNumber && footer.pairedSpatially && footer.confidence >= 0.72) {
        points += 1.8;
    } else if (footer.mappedSetID && footer.mappingConfidence >= 0.7 && footer.confidence >= 0.55) {
        points += 1.4;
    }
    if (hasSetCode) {
        points += 0.8;
    }
    return points;
}

} // namespace

std::optional<double> RecognitionScoreFusionService::visualScore(const VisualRecognitionEvidence& evidence,
                                                                 bool artworkNearIdentical) const
{
    const double lift = artworkNearIdentical ? 1 : 0;
    const std::pair<double, std::optional<double>> terms[] = {
        {visualWeights.artwork, evidence.artworkSimilarity},
        {visualWeights.wholeCard, evidence.wholeCardSimilarity},
        {visualWeights.footer + 0.10 * lift, evidence.footerSimilarity},
        {visualWeights.header, evidence.headerSimilarity},
        {visualWeights.setSymbol + 0.05 * lift, evidence.setSymbolSimilarity},
        {visualWeights.edition + 0.05 * lift, evidence.editionSimilarity},
    };
    double weightSum = 0;
    double weighted = 0;
    bool any = false;
    for (const auto& [weight, similarity] : terms) {
        if (similarity) {
            any = true;
            weightSum += weight;
            weighted += weight * *similarity;
        }
    }
    if (!any) {
        return std::nullopt;
    }
    return weighted / weightSum;
}

double RecognitionScoreFusionService::metadataQuality(const ExtractedCardMetadata& metadata) const
{
    const auto family = metadata.resolvedFamily();
    double points = 0;
    if (fusionNameIsUsable(metadata.probableName)) {
        points += metadata.collectorNumber ? 1.0 : 1.5;
    }
    if (metadata.energyCategory && prefersEnergyPool(metadata.energyCategory->strength)) {
        points += 1.4;
    }
    if (metadata.energyFooter) {
        points += fusionFooterPoints(*metadata.energyFooter);
    }
    const std::pair<bool, double> present[] = {
        {metadata.cardClass.has_value(), 0.8},
        {metadata.collectorNumber.has_value(), 1.4},
        {metadata.setTotal.has_value(), 0.8},
        {metadata.hp.has_value() && usesHP(family), 0.6},
        {metadata.stage.has_value() && usesEvolutionStage(family), 0.3},
        {metadata.regulationMark.has_value(), 0.4},
    };
    for (const auto& [counts, value] : present) {
        if (counts) {
            points += value;
        }
    }
    return std::min(points / 4.5, 1.0);
}

RecognitionFusionOutcome RecognitionScoreFusionService::fuse(const std::vector<CardRecognitionCandidate>& metadata,
                                                             const std::vector<VisualRecognitionResult>& visual,
                                                             const ExtractedCardMetadata& extracted,
                                                             const ImageQualityReport& quality) const
{
    // The first result of a card wins should a card ever be compared twice.
    std::unordered_map<std::string, const VisualRecognitionResult*> resultsByCard;
    for (const auto& result : visual) {
        resultsByCard.emplace(result.cardID.rawValue(), &result);
    }
    const FusionScanContext scan{
        .extracted = extracted,
        .fusion = fusion,
        .blend = fusionBlendFor(metadataQuality(extracted), fusion, quality),
        .visualEvidence = std::any_of(visual.begin(), visual.end(),
                                      [](const VisualRecognitionResult& result) { return fusionIsUsable(&result); }),
        .missingVisualScore = fusionMissingVisualScore(visual, fusion.missingVisualPrior),
        .picturelessVisualScore = fusionPicturelessVisualScore(visual, fusion.missingVisualPrior)};

    RecognitionFusionOutcome outcome;
    outcome.candidates.reserve(metadata.size());
    for (const auto& candidate : metadata) {
        const auto found = resultsByCard.find(candidate.cardID.rawValue());
        outcome.candidates.push_back(
            fuseCandidate(candidate, found == resultsByCard.end() ? nullptr : found->second, scan));
    }
    stableMergeSort(outcome.candidates, &CardCandidateRankingService::identityAwareOrder);
    outcome.margin = fusionMargin(outcome.candidates);
    if (outcome.candidates.empty()) {
        outcome.category = classifyRecognitionMatch(0, 0, false);
        return outcome;
    }
    auto& leader = outcome.candidates.front();
    if (outcome.candidates.size() >= 2 && outcome.margin < fusionThinLead) {
        leader.confidence = std::min(leader.confidence, fusionThinLeadCap);
    }
    if (fusionDistancesAmbiguous(outcome.candidates) && outcome.margin < fusionDistanceLead) {
        leader.confidence = std::min(leader.confidence, fusionCloseDistanceCap);
    }
    outcome.category =
        classifyRecognitionMatch(leader.confidence, outcome.margin, fusionHasReason(leader, Reason::collectorMismatch));
    return outcome;
}

} // namespace tessavane

#include "services/recognition/candidates/card_candidate_ranking_service.h"

#include "foundation/sorting/stable_merge_sort.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "services/recognition/candidates/candidate_ranking_evidence.h"
#include "services/recognition/candidates/hybrid_match_explanation_builder.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace tessavane {
namespace {

using Reason = RecognitionReason;

constexpr double rankingAmbiguityCap = 0.68;
constexpr double rankingAmbiguityLead = 0.08;

bool rankingHasReason(const CardRecognitionCandidate& candidate, Reason reason)
{
    return std::find(candidate.reasons.begin(), candidate.reasons.end(), reason) != candidate.reasons.end();
}

// Compares one criterion; none when the two candidates are level on it.
std::optional<bool> rankingFirstByFlag(bool lhs, bool rhs)
{
    return lhs == rhs ? std::nullopt : std::optional<bool>(lhs);
}

std::optional<bool> rankingFirstByHigher(double lhs, double rhs)
{
    return lhs == rhs ? std::nullopt : std::optional<bool>(lhs > rhs);
}

bool rankingIsPrintingIdentity(const CardRecognitionCandidate& candidate)
{
    return rankingHasReason(candidate, Reason::collectorExact) && rankingHasReason(candidate, Reason::setCodeMatch);
}

bool rankingNamesAndNumbers(const CardRecognitionCandidate& candidate)
{
    return rankingHasReason(candidate, Reason::nameExact) && rankingHasReason(candidate, Reason::collectorExact);
}

// How much of the card's identity the name and the number read give: both, then the name alone, then the number
// alone. A number matched on a card whose name is not the name read is what a misread digit or another card's footer
// gives, so it puts that card behind one bearing the name; where no card bears the name read, the number decides.
double rankingNameAndNumberStanding(const CardRecognitionCandidate& candidate)
{
    const bool name = rankingHasReason(candidate, Reason::nameExact) || rankingHasReason(candidate, Reason::nameFuzzy);
    const bool number = rankingHasReason(candidate, Reason::collectorExact);
    return number ? (name ? 3 : 1) : (name ? 2 : 0);
}

CardRecognitionCandidate rankingCandidate(const RecognitionCatalogRow& row, const CandidateRankingScan& scan,
                                          const RankingWeights& weights)
{
    const auto evidence = CandidateRankingEvidence::collect(row, scan, weights);
    const double score = evidence.weightedScore();
    const double confidence = evidence.confidence(scan);
    auto explanation = HybridMatchExplanationBuilder::build(row, scan.metadata,
                                                            {.nameScore = evidence.nameScore,
                                                             .collectorScore = evidence.collectorScore,
                                                             .setScore = evidence.setScore,
                                                             .hpScore = evidence.hpScore,
                                                             .stageScore = evidence.stageScore,
                                                             .visualScore = std::nullopt,
                                                             .overall = confidence,
                                                             .setCodeScore = evidence.setCodeScore});
    return CardRecognitionCandidate{
        .cardID = row.id,
        .cardName = row.name,
        .setName = row.setName,
        .seriesName = row.seriesName,
        .collectorNumber = row.collectorNumber,
        .rarityName = row.rarityName,
        .smallImageURL = row.smallImageURL ? row.smallImageURL : row.largeImageURL,
        .score = score,
        .confidence = confidence,
        .nameScore = evidence.nameScore,
        .collectorNumberScore = evidence.collectorScore,
        .hpScore = evidence.hpScore,
        .regulationScore = evidence.regulationScore,
        .setScore = evidence.setScore,
        .textScore = evidence.textScore,
        .illustratorScore = evidence.illustratorScore,
        .reasons = evidence.reasons,
        .metadataScore = score,
        .visualScore = std::nullopt,
        .finalScore = score,
        .perceptualHashScore = std::nullopt,
        .featurePrintScore = std::nullopt,
        .visualDistance = std::nullopt,
        .visualAvailability = VisualMatchAvailability::unavailable,
        .artworkRegionScore = std::nullopt,
        .headerRegionScore = std::nullopt,
        .footerRegionScore = std::nullopt,
        .symbolRegionScore = std::nullopt,
        .editionRegionScore = std::nullopt,
        .evidence = std::nullopt,
        .possibleFirstEdition = false,
        .possibleShadowless = false,
        .discoverySources = {},
        .stageScore = evidence.stageScore,
        .typeScore = evidence.typeScore,
        .setCodeScore = evidence.setCodeScore,
        .explanation = std::move(explanation),
        .catalogSupertype = row.supertype,
        .primaryTypeCode = row.primaryTypeCode(),
        .readAgreement = evidence.readAgreement,
    };
}

// Whether the card bears the name read: as the ranking matches names, or as read with its logo left unread
// ("Charizard" of Charizard ex).
bool rankingBearsTheNameRead(const CardRecognitionCandidate& candidate, const std::optional<std::string>& nameRead)
{
    if (rankingHasReason(candidate, Reason::nameExact) || rankingHasReason(candidate, Reason::nameFuzzy)) {
        return true;
    }
    const auto logo = CardNameSuffixLogo::logoOf(candidate.cardName);
    return nameRead && logo &&
           Text::fold(*nameRead) ==
               Text::fold(candidate.cardName.substr(0, candidate.cardName.size() - logo->size() - 1));
}

// The one candidate a reason and the highest of its scores single out; none when no candidate or several share them.
// Where some cards bear the name read, only they are weighed: a card of another name carrying the same attacks is no
// rival.
CardRecognitionCandidate* rankingOnlyOneCarrying(std::vector<CardRecognitionCandidate>& candidates, Reason reason,
                                                 double CardRecognitionCandidate::*score,
                                                 const std::optional<std::string>& nameRead)
{
    std::vector<bool> bearing;
    bearing.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        bearing.push_back(rankingBearsTheNameRead(candidate, nameRead));
    }
    const bool someBear = std::ranges::find(bearing, true) != bearing.end();
    CardRecognitionCandidate* single = nullptr;
    bool shared = false;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        auto& candidate = candidates[index];
        if (!rankingHasReason(candidate, reason) || (someBear && !bearing[index])) {
            continue;
        }
        if (!single || candidate.*score > (*single).*score) {
            single = &candidate;
            shared = false;
        } else if (candidate.*score == (*single).*score) {
            shared = true;
        }
    }
    return shared ? nullptr : single;
}

// Attacks read that one printing alone carries, or carries more of than any other, tell the card as surely as a
// number with its total: they count once more for it. A name with one printing needs no such count: its namesakes
// without its suffix contradict the name read.
void rankingCountAttacksOnlyOneCarries(std::vector<CardRecognitionCandidate>& candidates,
                                       const std::optional<std::string>& nameRead)
{
    if (auto* carrier =
            rankingOnlyOneCarrying(candidates, Reason::attackMatch, &CardRecognitionCandidate::textScore, nameRead)) {
        ++carrier->readAgreement;
    }
}

// The name with its number and total read off the card, and the hit points where they were read, that one candidate
// alone bears tell the card as surely as the attacks only one carries: they count once more for it. A printing the
// catalog lists without its attacks would otherwise lose to a namesake the number and total contradict, on the
// attacks read that the catalog cannot show.
void rankingCountNameAndNumberOnlyOneBears(std::vector<CardRecognitionCandidate>& candidates)
{
    CardRecognitionCandidate* single = nullptr;
    for (auto& candidate : candidates) {
        if (!rankingNamesAndNumbers(candidate) || !rankingHasReason(candidate, Reason::setTotalMatch) ||
            rankingHasReason(candidate, Reason::hpMismatch)) {
            continue;
        }
        if (single) {
            return;
        }
        single = &candidate;
    }
    if (single) {
        ++single->readAgreement;
    }
}

} // namespace

std::vector<CardRecognitionCandidate>
CardCandidateRankingService::rank(const std::vector<RecognitionCatalogRow>& rows, const ExtractedCardMetadata& metadata,
                                  std::size_t limit,
                                  const std::unordered_map<std::string, double>& printSimilarity) const
{
    const auto adaptiveWeights = RankingWeights::adaptive(metadata);
    const CandidateRankingScan scan(metadata);
    std::vector<CardRecognitionCandidate> candidates;
    candidates.reserve(rows.size());
    for (const auto& row : rows) {
        candidates.push_back(rankingCandidate(row, scan, adaptiveWeights));
    }
    rankingCountAttacksOnlyOneCarries(candidates, metadata.probableName);
    rankingCountNameAndNumberOnlyOneBears(candidates);
    std::vector<std::optional<double>> similarity;
    similarity.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        const auto found = printSimilarity.find(candidate.cardID.rawValue());
        similarity.push_back(found != printSimilarity.end() ? std::optional(found->second) : std::nullopt);
    }
    // Positions are sorted instead of the candidates: a candidate is large, and the merge copies what it sorts.
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    stableMergeSort(order, [&](std::size_t lhs, std::size_t rhs) {
        if (auto first = identityAwareLead(candidates[lhs], candidates[rhs])) {
            return *first;
        }
        if (similarity[lhs] != similarity[rhs]) {
            return similarity[lhs].value_or(-1) > similarity[rhs].value_or(-1);
        }
        return candidates[lhs].cardID.rawValue() < candidates[rhs].cardID.rawValue();
    });
    std::vector<CardRecognitionCandidate> ranked;
    ranked.reserve(std::min(limit, order.size()));
    for (std::size_t index = 0; index < order.size() && index < limit; ++index) {
        ranked.push_back(std::move(candidates[order[index]]));
    }
    return applyAmbiguity(std::move(ranked));
}

CardRecognitionCandidate CardCandidateRankingService::score(const RecognitionCatalogRow& row,
                                                            const ExtractedCardMetadata& metadata,
                                                            const RankingWeights& weights) const
{
    return rankingCandidate(row, CandidateRankingScan(metadata), weights);
}

bool CardCandidateRankingService::identityAwareOrder(const CardRecognitionCandidate& lhs,
                                                     const CardRecognitionCandidate& rhs)
{
    if (auto first = identityAwareLead(lhs, rhs)) {
        return *first;
    }
    return lhs.cardID.rawValue() < rhs.cardID.rawValue();
}

std::optional<bool> CardCandidateRankingService::identityAwareLead(const CardRecognitionCandidate& lhs,
                                                                   const CardRecognitionCandidate& rhs)
{
    // Each criterion is evaluated only when the ones before it tie. No single standing puts a card the reads
    // contradict in more ways before one they agree with in more; among cards level on that, the name and the number
    // read agreeing on one card outweigh whatever else another card matches.
    if (auto first = rankingFirstByHigher(lhs.readAgreement, rhs.readAgreement)) {
        return *first;
    }
    if (auto first = rankingFirstByFlag(rankingNamesAndNumbers(lhs), rankingNamesAndNumbers(rhs))) {
        return *first;
    }
    if (auto first = rankingFirstByFlag(rankingIsPrintingIdentity(lhs), rankingIsPrintingIdentity(rhs))) {
        return *first;
    }
    if (auto first = rankingFirstByFlag(rankingHasReason(lhs, Reason::setCodeMatch),
                                        rankingHasReason(rhs, Reason::setCodeMatch))) {
        return *first;
    }
    if (auto first = rankingFirstByHigher(rankingNameAndNumberStanding(lhs), rankingNameAndNumberStanding(rhs))) {
        return *first;
    }
    // Level on the fused score, the higher confidence goes first: the text score alone counts nothing the reads
    // contradict, so the card they contradict more would pass the one they agree with.
    for (const auto field : {&CardRecognitionCandidate::finalScore, &CardRecognitionCandidate::confidence,
                             &CardRecognitionCandidate::score, &CardRecognitionCandidate::setCodeScore,
                             &CardRecognitionCandidate::collectorNumberScore, &CardRecognitionCandidate::typeScore}) {
        if (auto first = rankingFirstByHigher(lhs.*field, rhs.*field)) {
            return *first;
        }
    }
    // Level on all of that, a card whose picture was seen to look alike goes before one whose picture is not there.
    return rankingFirstByFlag(lhs.visualScore.has_value(), rhs.visualScore.has_value());
}

std::vector<CardRecognitionCandidate>
CardCandidateRankingService::applyAmbiguity(std::vector<CardRecognitionCandidate> candidates)
{
    if (candidates.size() < 2) {
        return candidates;
    }
    auto& leader = candidates[0];
    if (leader.confidence > rankingAmbiguityCap && leader.score - candidates[1].score < rankingAmbiguityLead) {
        leader.confidence = rankingAmbiguityCap;
    }
    return candidates;
}

} // namespace tessavane

#pragma once

#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/recognition_catalog_row.h"
#include "services/recognition/candidates/ranking_weights.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// Scores catalog rows against what was read from a scanned card: a weighted mean of the evidence present, a
// confidence lowered by contradictions, the reasons and a per-signal explanation. Pure.
struct CardCandidateRankingService {
    // Kept for the owner's sake; ranking derives its weights from each scan instead.
    RankingWeights weights = RankingWeights::standard();

    // At most `limit` candidates, exact printing identities first, the leader damped when it barely leads.
    // Candidates level on every criterion go by their print's similarity to the scan's (by card id; a card without
    // one after those with one) before their identifiers: the limit then keeps the most alike.
    std::vector<CardRecognitionCandidate>
    rank(const std::vector<RecognitionCatalogRow>& rows, const ExtractedCardMetadata& metadata, std::size_t limit,
         const std::unordered_map<std::string, double>& printSimilarity = {}) const;
    CardRecognitionCandidate score(const RecognitionCatalogRow& row, const ExtractedCardMetadata& metadata,
                                   const RankingWeights& weights) const;

    // True when `lhs` comes first: collector number with set code, then set code, then collector number, then the
    // fused score, the confidence and the other scores, then the card identifier's text.
    static bool identityAwareOrder(const CardRecognitionCandidate& lhs, const CardRecognitionCandidate& rhs);
    // The same order without the identifier: none when the two are level on every criterion.
    static std::optional<bool> identityAwareLead(const CardRecognitionCandidate& lhs,
                                                 const CardRecognitionCandidate& rhs);
    // A leader above 0.68 whose score leads the second's by less than 0.08 is capped at 0.68.
    static std::vector<CardRecognitionCandidate> applyAmbiguity(std::vector<CardRecognitionCandidate> candidates);
};

} // namespace tessavane

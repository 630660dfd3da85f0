/*
 * Passes each request straight to the recommendation engine and keeps no state of its own.
 */
#include "features/decks/engine_deck_recommending.h"

#include "services/decks/deck_recommendation_engine.h"

namespace tessavane {

std::vector<DeckRecommendation> EngineDeckRecommending::recommend(
    const DeckRecommendationRequest& request, const BattleFormat& format, const std::vector<DeckEngineCard>& cards,
    const std::map<std::string, double>& competitiveBoosts, const CancellationToken& cancellation)
{
    // The empty fourth argument supplies no archetypes, which leaves the engine its built-in ones.
    return DeckRecommendationEngine::recommend(request, format, cards, {}, competitiveBoosts, cancellation);
}

} // namespace tessavane

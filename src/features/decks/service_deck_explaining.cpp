/*
 * Forwards a deck and its ownership figures to the explanation service, with nullopt where an
 * archetype template would go, and returns the service's answer unchanged, including an absent
 * one.
 */
#include "features/decks/service_deck_explaining.h"

#include "services/decks/deck_explanation_service.h"

namespace tessavane {

std::optional<DeckExplanation> ServiceDeckExplaining::explain(const BattleDeck& deck, std::int64_t ownedCount,
                                                              const std::vector<DeckMissingCard>& missing,
                                                              double competitiveBoost)
{
    return DeckExplanationService::explain(deck, std::nullopt, ownedCount, missing, competitiveBoost);
}

} // namespace tessavane

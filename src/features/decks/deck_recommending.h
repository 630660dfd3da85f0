#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_recommendation.h"

#include <map>
#include <string>
#include <vector>

namespace tessavane {

// Ranks decks for a request from its candidate cards and the competitive boosts, with the built-in archetypes of the
// format. Pure and safe on any thread; fails only with CancellationError once the token is cancelled.
class DeckRecommending {
public:
    virtual ~DeckRecommending() = default;

    // False: the Decks page shows generation as unavailable.
    virtual bool available() const = 0;
    virtual std::vector<DeckRecommendation> recommend(const DeckRecommendationRequest& request,
                                                      const BattleFormat& format,
                                                      const std::vector<DeckEngineCard>& cards,
                                                      const std::map<std::string, double>& competitiveBoosts,
                                                      const CancellationToken& cancellation) = 0;
};

} // namespace tessavane

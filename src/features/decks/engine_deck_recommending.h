#pragma once

#include "features/decks/deck_recommending.h"

namespace tessavane {

// The recommendation engine with the built-in archetypes of the request's format: always available.
class EngineDeckRecommending final : public DeckRecommending {
public:
    bool available() const override { return true; }
    std::vector<DeckRecommendation> recommend(const DeckRecommendationRequest& request, const BattleFormat& format,
                                              const std::vector<DeckEngineCard>& cards,
                                              const std::map<std::string, double>& competitiveBoosts,
                                              const CancellationToken& cancellation) override;
};

} // namespace tessavane

#pragma once

#include "features/decks/deck_explaining.h"

namespace tessavane {

// The explanation service's words for a stored deck: no archetype template, the boost as given.
class ServiceDeckExplaining final : public DeckExplaining {
public:
    std::optional<DeckExplanation> explain(const BattleDeck& deck, std::int64_t ownedCount,
                                           const std::vector<DeckMissingCard>& missing,
                                           double competitiveBoost) override;
};

} // namespace tessavane

#pragma once

#include "models/decks/battle_deck.h"
#include "models/decks/deck_recommendation.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// Explains a deck in words from its lines, its owned copies and the cards it lacks. Pure; never fails.
class DeckExplaining {
public:
    virtual ~DeckExplaining() = default;

    // None: the deck details page shows no explanation.
    virtual std::optional<DeckExplanation> explain(const BattleDeck& deck, std::int64_t ownedCount,
                                                   const std::vector<DeckMissingCard>& missing,
                                                   double competitiveBoost) = 0;
};

} // namespace tessavane

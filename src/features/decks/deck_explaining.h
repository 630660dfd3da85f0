#pragma once

#include "domain/models/decks/battle_deck.h"
#include "domain/models/decks/deck_recommendation.h"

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

// Stands in until the explanation service is wired: explains nothing.
class UnbuiltDeckExplaining final : public DeckExplaining {
public:
    std::optional<DeckExplanation> explain(const BattleDeck&, std::int64_t, const std::vector<DeckMissingCard>&,
                                           double) override
    {
        return std::nullopt;
    }
};

} // namespace tessavane

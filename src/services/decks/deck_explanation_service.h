#pragma once

#include "models/decks/battle_deck.h"
#include "models/decks/deck_archetype_template.h"
#include "models/decks/deck_recommendation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The plain-language explanation of a deck: the bullets shown with a recommendation and the paragraphs of the deck
// page, in the strings table's words.
namespace DeckExplanationService {

// A stored deck is explained without a template and with a boost of 0.
DeckExplanation explain(const BattleDeck& deck, const std::optional<DeckArchetypeTemplate>& archetype,
                        std::int64_t ownedCount, const std::vector<DeckMissingCard>& missing, double competitiveBoost);
// "Play <name> by establishing your core Pokémon ...", in the strings table's words.
std::string gamePlan(const std::string& name);

} // namespace DeckExplanationService

} // namespace tessavane

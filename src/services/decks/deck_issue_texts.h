#pragma once

#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_validation.h"

#include <string>
#include <vector>

namespace tessavane::DeckIssueTexts {

// One finding of the rules engine in words, naming the cards and the rule ("4 copies of Nest Ball: at most 4 of
// one card"), never its code.
std::string describe(const DeckValidationIssue& issue, const BattleDeck& deck, const BattleFormat& format);

// The reasons behind a status that is not legal: the blocking findings in words, in the engine's order.
std::vector<std::string> reasons(const DeckValidationResult& result, const BattleDeck& deck,
                                 const BattleFormat& format);
// The advice: the warnings in words, in the engine's order.
std::vector<std::string> advice(const DeckValidationResult& result, const BattleDeck& deck, const BattleFormat& format);

} // namespace tessavane::DeckIssueTexts

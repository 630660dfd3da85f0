#pragma once

#include "models/decks/battle_format.h"
#include "models/decks/deck_engine_card.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Whether a card may be played in a format: in memory by regulation mark, and as an SQL condition over the aliases
// `c` (cards), `st` (sets) and `rm` (regulation_marks) of the calling query.
namespace DeckFormatEligibility {

struct SQLCondition {
    std::string sql;
    // Bound in order to the condition's placeholders.
    std::vector<std::string> marks;

    friend bool operator==(const SQLCondition&, const SQLCondition&) = default;
};

// Unmarked cards are never rotated; the rules engine judges them by set legality.
bool isRotated(const std::optional<std::string>& regulationMark, const BattleFormat& format);
// Whether a candidate may be played: by its trimmed mark when it has one (case ignored), else by its Standard or
// Expanded legality in those formats; every card in a format that ignores rotation or names no legality flag.
bool admits(const DeckEngineCard& card, const BattleFormat& format);
// The legality of a set the catalog carries none for, judged by the regulation marks of its cards: legal when one of
// them is playable in the format. A set whose cards carry no mark cannot be placed and is not legal.
bool admitsSetByMarks(const std::vector<std::string>& setMarks, const BattleFormat& format);
// Also admits unmarked cards legal by their card's, else their set's, standard or expanded flag.
SQLCondition sqlPredicate(const BattleFormat& format);

} // namespace DeckFormatEligibility

} // namespace tessavane

#pragma once

#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_ownership_snapshot.h"
#include "models/decks/deck_validation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Checks one deck against a format and, given an ownership snapshot, against the collection. Copies are counted
// per card name as the game reads it, across every print; a line without a name counts by its gameplay identity
// (else card, else line). Never fails.
class DeckRulesEngine {
public:
    DeckValidationResult validate(const BattleDeck& deck, const BattleFormat& format) const;
    // Also a shortage for each line the owned copies do not cover. The snapshot is only read, never copied: a deck
    // list validates every deck against one snapshot of thousands of cards.
    DeckValidationResult validate(const BattleDeck& deck, const BattleFormat& format,
                                  const DeckOwnershipSnapshot& collection) const;

    // From the blocking issues alone; warnings never change a status.
    static BattleDeckStatus status(std::int64_t total, std::int64_t size,
                                   const std::vector<DeckValidationIssue>& issues, bool ignoreRotation);

    // The line's identity, else its card, else its own id: what a finding's code names.
    static std::string copyKey(const BattleDeckCard& line);
    // The lines one copy limit counts together share it.
    static std::string copyGroup(const BattleDeckCard& line);
    static bool isExemptFromCopyLimit(const BattleDeckCard& line, const BattleFormat& format);

private:
    DeckValidationResult validated(const BattleDeck& deck, const BattleFormat& format,
                                   const DeckOwnershipSnapshot* collection) const;
};

} // namespace tessavane

#pragma once

#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_ownership_snapshot.h"
#include "models/decks/deck_validation.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// Checks one deck against a format and, given an ownership snapshot, against the collection. Copies are counted
// per gameplay identity (else card, else line), so reprints share one copy limit. Never fails.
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

private:
    DeckValidationResult validated(const BattleDeck& deck, const BattleFormat& format,
                                   const DeckOwnershipSnapshot* collection) const;
};

} // namespace tessavane

#pragma once

#include "foundation/ids/typed_id.h"
#include "scratch_database.h"

namespace tessavane::bench {

// The real English catalog stored card by card, 5,000 of its cards owned (1 to 3 copies) and 50 saved decks of 15
// lines of 4 copies: one of fifteen Standard prints of distinct identities, the others spread over the catalog.
// `present` is false when the catalog file is absent.
class DeckCatalog : public ScratchDatabase {
public:
    static constexpr int ownedCards = 5'000;
    static constexpr int savedDecks = 50;

    DeckCatalog();

    bool present = false;
    BattleDeckID standardDeck;
    CardID probeCard;
};

} // namespace tessavane::bench

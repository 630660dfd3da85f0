#pragma once

#include "models/decks/battle_deck.h"
#include "models/decks/deck_recommendation.h"

#include <vector>

namespace tessavane {

class WishlistRepository;

// The deck under a new id with new line ids, marked as coming from a recommendation; everything else as it was.
BattleDeck recommendationDeckCopy(const BattleDeck& deck);

// Puts each missing card with a card id on the default wishlist at medium priority, queued for sync; a card the
// user already wants keeps its entry as it is. Blocking; every entry is tried, then the first failure is thrown.
void addMissingCardsToWishlist(WishlistRepository& wishlist, const std::vector<DeckMissingCard>& missing);

} // namespace tessavane

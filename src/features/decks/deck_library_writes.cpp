/*
 * Prepares and performs the writes that the details model hands to its worker: one function only
 * builds a deck value, the other writes to the wishlist entry by entry.
 */
#include "features/decks/deck_library_writes.h"

#include "data/repositories/wishlist_repository.h"
#include "foundation/ids/uuid.h"

#include <exception>

namespace tessavane {

BattleDeck recommendationDeckCopy(const BattleDeck& deck)
{
    BattleDeck copy = deck;
    copy.id = BattleDeckID(UUID::random().lowercasedString());
    copy.source = BattleDeckSource::recommendation;
    for (BattleDeckCard& line : copy.cards) {
        line.id = BattleDeckCardID(UUID::random().lowercasedString());
        // Lines refer to their deck by id, so they have to follow the copy's new one.
        line.deckID = copy.id;
    }
    return copy;
}

void addMissingCardsToWishlist(WishlistRepository& wishlist, const std::vector<DeckMissingCard>& missing)
{
    std::exception_ptr firstFailure;
    for (const DeckMissingCard& entry : missing) {
        if (!entry.cardID) {
            continue;
        }
        // The try sits inside the loop so one failure doesn't stop the rest: if the first and
        // third of three entries fail, the second is still written.
        try {
            if (!wishlist.wishlistItemID(*entry.cardID)) {
                wishlist.upsertWishlistItem(std::nullopt, *entry.cardID, std::nullopt, WishlistPriority::medium,
                                            std::nullopt, std::nullopt, std::nullopt, true);
            }
        } catch (...) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

} // namespace tessavane

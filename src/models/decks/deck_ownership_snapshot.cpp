#include "models/decks/deck_ownership_snapshot.h"

namespace tessavane {

std::int64_t DeckOwnershipSnapshot::owned(const std::optional<CardID>& cardID,
                                          const std::optional<GameplayIdentityID>& identity) const
{
    if (identity) {
        if (const auto found = quantityByIdentity.find(*identity); found != quantityByIdentity.end()) {
            return found->second;
        }
    }
    if (cardID) {
        if (const auto found = quantityByCardID.find(*cardID); found != quantityByCardID.end()) {
            return found->second;
        }
    }
    return 0;
}

std::int64_t DeckOwnershipSnapshot::totalOwnedCopies() const
{
    std::int64_t total = 0;
    for (const auto& [card, quantity] : quantityByCardID) {
        total += quantity;
    }
    return total;
}

} // namespace tessavane

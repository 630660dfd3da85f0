#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/wishlist/wishlist_priority.h"

#include <optional>
#include <string>

namespace tessavane {

// The wishlist entries the card page reads and toggles.
class WishlistRepository {
public:
    virtual ~WishlistRepository() = default;

    // The card's newest entry, whatever its wishlist and variant.
    virtual std::optional<WishlistItemID> wishlistItemID(const CardID& cardID) = 0;
    // Changes the default wishlist's entry of the card and variant or adds one; returns the entry's id.
    virtual WishlistItemID upsertWishlistItem(const std::optional<WishlistItemID>& id, const CardID& cardID,
                                              const std::optional<CardVariantID>& variantID, WishlistPriority priority,
                                              const std::optional<Decimal>& targetPrice,
                                              const std::optional<std::string>& targetCurrency,
                                              const std::optional<std::string>& notes, bool enqueueSync) = 0;
    virtual void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync) = 0;
};

} // namespace tessavane

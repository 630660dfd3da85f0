/*
 * Forwards wishlist lookups, changes and deletions to a WishlistStore built for each call over the
 * shared database, keeping no entries of its own.
 */
#include "data/repositories/sqlite_wishlist_repository.h"

#include "data/stores/wishlist/wishlist_store.h"

namespace tessavane {

SQLiteWishlistRepository::SQLiteWishlistRepository(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

std::optional<WishlistItemID> SQLiteWishlistRepository::wishlistItemID(const CardID& cardID)
{
    return WishlistStore(*m_database).wishlistItemID(cardID);
}

WishlistItemID SQLiteWishlistRepository::upsertWishlistItem(
    const std::optional<WishlistItemID>& id, const CardID& cardID, const std::optional<CardVariantID>& variantID,
    WishlistPriority priority, const std::optional<Decimal>& targetPrice,
    const std::optional<std::string>& targetCurrency, const std::optional<std::string>& notes, bool enqueueSync)
{
    // The store settles which entry is changed or added, and its id goes straight back to the
    // caller. enqueueSync is passed on unchanged, so the choice to queue a sync stays with the
    // caller.
    return WishlistStore(*m_database)
        .upsertWishlistItem(id, cardID, variantID, priority, targetPrice, targetCurrency, notes, enqueueSync);
}

void SQLiteWishlistRepository::deleteWishlistItem(const WishlistItemID& id, bool enqueueSync)
{
    WishlistStore(*m_database).deleteWishlistItem(id, enqueueSync);
}

} // namespace tessavane

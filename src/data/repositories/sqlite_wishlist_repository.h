/*
 * Declares the SQLite-backed wishlist repository, which holds a shared database handle and
 * implements the lookup, upsert and delete calls of the wishlist interface.
 */
#pragma once

#include "data/repositories/wishlist_repository.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The wishlist entries the card page reads and toggles.
class SQLiteWishlistRepository final : public WishlistRepository {
public:
    explicit SQLiteWishlistRepository(std::shared_ptr<SQLiteDatabase> database);

    std::optional<WishlistItemID> wishlistItemID(const CardID& cardID) override;
    // The id may be empty. The one returned names the entry and can be handed to
    // deleteWishlistItem later.
    WishlistItemID upsertWishlistItem(const std::optional<WishlistItemID>& id, const CardID& cardID,
                                      const std::optional<CardVariantID>& variantID, WishlistPriority priority,
                                      const std::optional<Decimal>& targetPrice,
                                      const std::optional<std::string>& targetCurrency,
                                      const std::optional<std::string>& notes, bool enqueueSync) override;
    void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync) override;

private:
    // Shared ownership keeps the database alive as long as this repository. Every call
    // dereferences it, so it must not be null.
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane

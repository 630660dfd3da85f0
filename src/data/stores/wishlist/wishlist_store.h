#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/wishlist/wishlist_item.h"
#include "models/wishlist/wishlist_priority.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The wishlist entries of the cards the user wants.
class WishlistStore {
public:
    // Every entry this store inserts belongs to this wishlist.
    static constexpr char defaultWishlistID[] = "wishlist-default";

    explicit WishlistStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Entries (wishlist_store_items.cpp) ----
    // Every entry of every wishlist whose card and set are known: high, medium, then any other priority, newest
    // first within each.
    std::vector<WishlistItem> wishlistItems();
    // The entries from `offset` on, at most `limit` of them, in that order, with the number of entries in all.
    WishlistItemsPage wishlistItemsPage(std::int64_t offset, std::int64_t limit);
    // The card's newest entry, whatever its wishlist and variant.
    std::optional<WishlistItemID> wishlistItemID(const CardID& cardID);
    // Changes the default wishlist's entry of the card and variant (no variant matches only no variant), or
    // inserts one under the given id or a new one; returns the entry's id. Absent values clear what was stored.
    WishlistItemID upsertWishlistItem(const std::optional<WishlistItemID>& id, const CardID& cardID,
                                      const std::optional<CardVariantID>& variantID, WishlistPriority priority,
                                      const std::optional<Decimal>& targetPrice,
                                      const std::optional<std::string>& targetCurrency,
                                      const std::optional<std::string>& notes, bool enqueueSync);
    // A missing entry is no error; with enqueueSync the deletion is queued either way. Open sync conflicts of the
    // entry are always closed.
    void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync);
    // An entry's sync fields: the four keys always, empty texts for what it does not have. The card travels as the
    // record's catalog identity; the variant, a local catalog id, does not travel.
    static SyncFieldMap wishlistFields(WishlistPriority priority, const std::optional<Decimal>& targetPrice,
                                       const std::optional<std::string>& targetCurrency,
                                       const std::optional<std::string>& notes);

private:
    // A negative limit reads every entry from the offset on.
    std::vector<WishlistItem> wishlistItems(std::int64_t offset, std::int64_t limit);

    SQLiteDatabase& m_db;
};

} // namespace tessavane

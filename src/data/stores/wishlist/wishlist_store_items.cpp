#include "data/database/statement_values.h"
#include "data/stores/sync/sync_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

namespace tessavane {
namespace {

PersonalSyncRecord wishlistRecord(SyncStore& sync, const WishlistItemID& id)
{
    const auto metadata = sync.entityMetadataRaw(SyncEntityType::wishlistItem, id.rawValue());
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::wishlistItem;
    record.recordName = id.rawValue();
    record.syncVersion = metadata ? metadata->version + 1 : 1;
    record.payloadVersion = 1;
    return record;
}

} // namespace

std::optional<WishlistItemID> WishlistStore::wishlistItemID(const CardID& cardID)
{
    return m_db.queryOne(
        "SELECT id FROM wishlist_items WHERE card_id = ? ORDER BY created_at DESC LIMIT 1;",
        [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID); },
        [](SQLiteStatement& row) { return WishlistItemID(row.text(0).value_or("")); });
}

WishlistItemID WishlistStore::upsertWishlistItem(const std::optional<WishlistItemID>& id, const CardID& cardID,
                                                 const std::optional<CardVariantID>& variantID,
                                                 WishlistPriority priority, const std::optional<Decimal>& targetPrice,
                                                 const std::optional<std::string>& targetCurrency,
                                                 const std::optional<std::string>& notes, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    const std::optional<std::string> priceText =
        targetPrice ? std::optional<std::string>(targetPrice->description()) : std::nullopt;
    const auto found = m_db.queryOne(
        "SELECT id FROM wishlist_items WHERE wishlist_id = ? AND card_id = ? AND "
        "((card_variant_id IS NULL AND ? IS NULL) OR card_variant_id = ?);",
        [&](SQLiteStatement& statement) {
            StatementBinder{statement}(std::string_view(defaultWishlistID), cardID, variantID, variantID);
        },
        [](SQLiteStatement& row) { return WishlistItemID(row.text(0).value_or("")); });

    WishlistItemID entryID;
    if (found) {
        entryID = *found;
        m_db.run("UPDATE wishlist_items SET priority = ?, target_price = ?, target_currency = ?, notes = ? "
                 "WHERE id = ?;",
                 [&](SQLiteStatement& statement) {
                     StatementBinder{statement}(toString(priority), priceText, targetCurrency, notes, entryID);
                 });
    } else {
        entryID = id.value_or(WishlistItemID(UUID::random().lowercasedString()));
        m_db.run("INSERT INTO wishlist_items (id, wishlist_id, card_id, card_variant_id, priority, target_price, "
                 "target_currency, notes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
                 [&](SQLiteStatement& statement) {
                     StatementBinder{statement}(entryID, std::string_view(defaultWishlistID), cardID, variantID,
                                                toString(priority), priceText, targetCurrency, notes,
                                                ISO8601::nowString());
                 });
    }

    if (enqueueSync) {
        SyncStore sync(m_db);
        const auto catalog = sync.catalogIdentity(cardID);
        auto record = wishlistRecord(sync, entryID);
        record.originDeviceID = sync.ensureInstallationIdentity();
        record.updatedAt = ISO8601::nowString();
        record.fields["priority"] = std::string(toString(priority));
        if (variantID) {
            record.fields["variantID"] = variantID->rawValue();
        }
        if (priceText) {
            record.fields["targetPrice"] = *priceText;
        }
        if (targetCurrency) {
            record.fields["targetCurrency"] = *targetCurrency;
        }
        if (notes) {
            record.fields["notes"] = *notes;
        }
        record.catalog = catalog;
        sync.enqueueOutbox(record, SyncOperation::update);
    }
    return entryID;
}

void WishlistStore::deleteWishlistItem(const WishlistItemID& id, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.run("DELETE FROM wishlist_items WHERE id = ?;",
             [&](SQLiteStatement& statement) { StatementBinder{statement}(id); });
    SyncStore sync(m_db);
    if (enqueueSync) {
        auto record = wishlistRecord(sync, id);
        record.deleted = true;
        record.deletedAt = ISO8601::nowString();
        record.originDeviceID = sync.ensureInstallationIdentity();
        record.updatedAt = ISO8601::nowString();
        sync.enqueueOutbox(record, SyncOperation::remove);
    }
    sync.supersedeOpenConflicts(SyncEntityType::wishlistItem, id.rawValue());
}

} // namespace tessavane

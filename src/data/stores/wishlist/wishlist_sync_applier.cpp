/*
 * Applies one incoming wishlist record to the local database, holding exclusive access from the
 * first check to the last write. Deletions, unchanged records and records without exactly one
 * matching card each return early. The rest are upserted, recorded as synced and cleared from the
 * pending links.
 */
#include "data/stores/wishlist/wishlist_sync_applier.h"

#include "data/database/statement_values.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "foundation/money/decimal_money.h"

namespace tessavane {

void WishlistSyncApplier::applyRemoteWishlist(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    WishlistStore wishlist(m_db);
    if (record.deleted) {
        wishlist.deleteWishlistItem(WishlistItemID(record.recordName), false);
        m_collectionSync.persistIncomingTombstone(record);
        return;
    }
    if (m_collectionSync.acknowledgeUnchanged(record)) {
        return;
    }
    const auto cards = m_collectionSync.catalogCards(record.catalog.value_or(PortableCatalogIdentity{}));
    // Zero matches and several both park the record: with two candidates, taking the first could
    // attach the entry to the wrong card.
    if (cards.size() != 1) {
        m_collectionSync.parkForCatalog(record);
        return;
    }
    const auto& fields = record.fields;
    const auto variant = SyncRecordValues::field(fields, "variantID");
    // Priority text that does not parse falls back to medium instead of rejecting the record.
    const auto priority = wishlistPriorityFromString(SyncRecordValues::field(fields, "priority").value_or(""))
                              .value_or(WishlistPriority::medium);
    const auto price = SyncRecordValues::field(fields, "targetPrice");
    wishlist.upsertWishlistItem(WishlistItemID(record.recordName), cards.front(),
                                variant ? std::optional(CardVariantID(*variant)) : std::nullopt, priority,
                                price ? DecimalMoney::decode(*price) : std::nullopt,
                                SyncRecordValues::field(fields, "targetCurrency"),
                                SyncRecordValues::field(fields, "notes"), false);
    m_collectionSync.recordSynced(record);
    // Runs after the upsert, so a record parked above keeps its pending row.
    m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
}

} // namespace tessavane

#include "data/database/statement_values.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "data/stores/wishlist/wishlist_sync_applier.h"
#include "models/cloud_sync/sync_json.h"

namespace tessavane {

std::int64_t PersonalSyncApplier::reassociatePendingCatalogLinks()
{
    const auto lock = m_db.exclusiveAccess();
    std::int64_t applied = 0;
    for (const auto& link : m_collectionSync.pendingCatalogLinks()) {
        const auto record = SyncJSON::decodeRecord(link.payloadJSON);
        if (!record) {
            continue;
        }
        // The link holds the identity but the card id, which the parked record carries.
        auto identity = link.catalog;
        identity.cardID = record->catalog ? record->catalog->cardID : std::nullopt;
        const auto cards = m_collectionSync.catalogCards(identity);
        if (cards.size() != 1) {
            continue;
        }
        if (record->recordType == SyncEntityType::wishlistItem) {
            WishlistSyncApplier(m_db).applyRemoteWishlist(*record);
        } else {
            m_collectionSync.applyRemoteCollectionItem(*record);
        }
        m_db.run("DELETE FROM pending_catalog_links WHERE id = ?;", bindValues(link.id));
        ++applied;
    }
    return applied;
}

} // namespace tessavane

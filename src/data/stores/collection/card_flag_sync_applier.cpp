/*
 * Applies one incoming favourite-flag record to the local card and to the sync bookkeeping. A
 * deletion clears the flag and is kept as a tombstone; any other record passes the checks for a
 * known card and for a change before the flag is written and the record noted as synced.
 */
#include "data/stores/collection/card_flag_sync_applier.h"

#include "data/stores/artwork/artwork_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "models/cloud_sync/card_flag_record_name.h"

namespace tessavane {

void CardFlagSyncApplier::applyRemoteCardFlag(const PersonalSyncRecord& record,
                                              const std::optional<std::string>& changedAt)
{
    const auto lock = m_db.exclusiveAccess();
    const auto cardID = CardFlagRecordName::cardIDOf(record);
    // A card this catalog does not hold has no flag to change.
    const bool cardKnown = !cardID.empty() && ArtworkStore(m_db).cardExists(CardID(cardID));
    const auto setFlag = [&](bool isFavorite) {
        CollectionStore collection(m_db);
        if (changedAt) {
            collection.setCardFavoriteFlagAsOf(CardID(cardID), isFavorite, *changedAt);
        } else {
            collection.setCardFavoriteFlag(CardID(cardID), isFavorite, false);
        }
    };
    // The tombstone is persisted even when the card is unknown; only clearing the flag needs the
    // card.
    if (record.deleted) {
        if (cardKnown) {
            setFlag(false);
        }
        m_collectionSync.persistIncomingTombstone(record);
        return;
    }
    if (!cardKnown) {
        return;
    }
    if (m_collectionSync.acknowledgeUnchanged(record)) {
        return;
    }
    // Only the text "1" sets the flag; other text clears it.
    setFlag(SyncRecordValues::field(record.fields, "isFavorite") == "1");
    // Comes after the flag, so a write that throws is not noted as synced.
    m_collectionSync.recordSynced(record);
}

} // namespace tessavane

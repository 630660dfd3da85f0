#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/quantity_event_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/collection_sync_lifecycle.h"
#include "models/cloud_sync/personal_sync_exchange.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_bookkeeping.h"
#include "models/cloud_sync/sync_entity_metadata.h"
#include "models/collection/collection_activity.h"
#include "models/collection/collection_item.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

struct CollectionItemSyncSource;

// The sync records the local tables give (owned copies, activity entries and the other kinds) and their queueing: a
// copy's change, new copies, and the existing data the cloud never acknowledged.
class CollectionSyncRecordStore {
public:
    explicit CollectionSyncRecordStore(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
        , m_cloudState(database)
        , m_quantityEvents(database)
    {
    }

    // ---- Owned-copy records (collection_sync_record_store_owned_copies.cpp) ----
    // The item's record from its joined row; none when the item (or its card, set, series) is missing.
    std::optional<PersonalSyncRecord> localSyncRecord(const CollectionItemID& itemID);
    // Every item's record, read in a few whole-table passes rather than a handful of queries per item.
    std::vector<PersonalSyncRecord> localCollectionSyncRecords();
    // The records of the named items that exist, read the same way: a batch of the collection at a time.
    std::vector<PersonalSyncRecord> localCollectionSyncRecords(const std::vector<std::string>& ids);
    // Stamps the changed fields with now and queues the item's record (version + 1), live unless the operation is a
    // removal; no row, no effect.
    void enqueueLocalCollectionChange(const CollectionItemID& itemID, SyncOperation operation,
                                      const std::vector<std::string>& changedFields);
    // The create records of items just inserted under fresh ids, as enqueueLocalCollectionChange queues each, in one
    // transaction (joining an open one) that reads the items once and changes the revision once.
    void enqueueNewCollectionItems(const std::vector<CollectionItemID>& ids,
                                   const std::vector<std::string>& changedFields);
    // Queues every item the cloud never acknowledged and the outbox does not hold.
    void enqueueExistingCollectionIfNeeded();
    // Queues each record as an update unless a pending or failed row of its entity waits already (that row uploads
    // the entity as it is), a batch per transaction with the revision changed once per batch; returns how many are
    // queued or waiting.
    std::int64_t enqueueCollectionUpdatesUnlessWaiting(const std::vector<PersonalSyncRecord>& records);
    CollectionBootstrapSnapshot collectionBootstrapSnapshot();
    CollectionHydrationVerdict collectionHydrationVerdict(std::int64_t remoteCollectionRows);
    // How another installation finds the card: read from the card and its set; for an unknown card, the id and the
    // fallbacks.
    PortableCatalogIdentity catalogIdentity(const CardID& cardID,
                                            const std::optional<std::string>& fallbackName = std::nullopt,
                                            const std::optional<std::string>& fallbackSet = std::nullopt);

    // ---- Existing data (collection_sync_record_store_existing_data.cpp) ----
    // Queues, once, the personal data the cloud has never acknowledged and the outbox does not hold: items, owned
    // cards' market observations and variants, locations (never "loc-main"), wishlist entries, set goals, card
    // flags, personal images and battle decks. Activity entries have their own backfill; the other kinds have no
    // local record to send.
    void enqueueExistingPersonalEntitiesIfNeeded();

    // ---- Copies' photos (collection_sync_record_store_photos.cpp) ----
    // Queues the photo's record as its row now stands, a version on, so a photo replaced under the same id goes
    // again; one deleted before (an undone removal) comes back to life. Nothing without a row that has a file.
    void enqueuePersonalImageChange(const std::string& imageID);
    // Queues the photo's deletion, its last content kept, while its row is still there.
    void enqueuePersonalImageRemoval(const std::string& imageID);

    // ---- Local records (collection_sync_record_store_local_records.cpp) ----
    // The record the local tables give for the entity (its tombstone when only its deletion is known); none when
    // nothing is known.
    std::optional<PersonalSyncRecord> localCollectionRecord(SyncEntityType type, std::string_view id);
    // The user-created cards' and personal images' records, as the local record builders give them; with an id, only
    // that entity's, read without walking the others.
    std::vector<PersonalSyncRecord> userCreatedCardRecords(const std::optional<std::string>& onlyID = std::nullopt);
    std::vector<PersonalSyncRecord> personalImageRecords(const std::optional<std::string>& onlyID = std::nullopt);

    // The records of localCollectionSyncRecords, with `origin` as their origin, handed to `take` one at a time as they
    // are read, so none of them need be held; and the same appended to `records`.
    void forEachLocalCollectionSyncRecord(const std::string& origin,
                                          const std::function<void(PersonalSyncRecord&&)>& take);
    void appendLocalCollectionSyncRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    // The same of personalImageRecords; with `evenDeleted`, also a row whose entity is known as deleted, as a
    // record of its tombstone's version.
    void forEachPersonalImageRecord(const std::optional<std::string>& onlyID, const std::string& origin,
                                    const std::function<void(PersonalSyncRecord&&)>& take, bool evenDeleted = false);
    void appendPersonalImageRecords(std::vector<PersonalSyncRecord>& records, const std::optional<std::string>& onlyID,
                                    const std::string& origin);
    // localCollectionRecord from the entity's metadata already read; `live` is set to the live record alone, none
    // when only a tombstone is known.
    std::optional<PersonalSyncRecord> localCollectionRecord(SyncEntityType type, std::string_view id,
                                                            const std::optional<SyncEntityMetadata>& metadata,
                                                            std::optional<PersonalSyncRecord>& live);
    // Dates a record never synced here by its row's own time (`rowTime`), when that reads as a date.
    static void preferRowTime(PersonalSyncRecord& record, const std::optional<SyncEntityMetadata>& metadata,
                              const std::optional<std::string>& rowTime);
    // A record of the entity with this device as origin and the metadata's version, times and field stamps; dated
    // the distant past (1970-01-01) while the entity has no readable sync time.
    PersonalSyncRecord localRecordShell(SyncEntityType type, std::string_view id,
                                        const std::optional<SyncEntityMetadata>& metadata);
    PersonalSyncRecord localRecordShell(SyncEntityType type, std::string_view id,
                                        const std::optional<SyncEntityMetadata>& metadata, const std::string& origin);

private:
    // The same record from the item's metadata already read.
    std::optional<PersonalSyncRecord> localSyncRecord(const CollectionItemID& itemID,
                                                      const std::optional<SyncEntityMetadata>& metadata);
    // The records of the rows a copy-record statement steps through, each handed to `take`; the items' events are
    // moved out of `events`.
    void takeCopyRecords(SQLiteStatement& row, std::unordered_map<std::string, std::vector<QuantityEvent>>& events,
                         const std::string& origin, const std::function<void(PersonalSyncRecord&&)>& take);
    PersonalSyncRecord personalRecord(const CollectionItemSyncSource& source,
                                      const std::optional<SyncEntityMetadata>& metadata,
                                      std::vector<QuantityEvent> events, const std::string& origin);
    // Of the kind's entities named by the one-column query, those never acknowledged and not queued, each queued as
    // a create of the record the local tables give.
    void enqueueExistingRecordsIfNeeded(SyncEntityType type, const std::string& namesSQL);
    // The live record of one entity from the local tables and its metadata already read, without the tombstone
    // fallback.
    std::optional<PersonalSyncRecord> liveLocalRecord(SyncEntityType type, std::string_view id,
                                                      const std::optional<SyncEntityMetadata>& metadata);

    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    QuantityEventStore m_quantityEvents;
};

} // namespace tessavane

#pragma once

#include "data/database/sqlite_database.h"
#include "domain/models/collection/collection_activity.h"
#include "domain/models/sync/personal_sync_record.h"
#include "domain/models/sync/sync_entity_metadata.h"
#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"
#include "foundation/logging/app_logger.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class SyncStore {
public:
    explicit SyncStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Sync bookkeeping (sync_store_bookkeeping.cpp) ----
    // None of these opens a transaction except enqueueOutbox (which joins an open one); writers call them inside
    // their own write transaction so a failure rolls the bookkeeping back with the change.
    // This installation's device id (lower-case UUID) from database_metadata "device_id", minted when missing.
    std::string ensureInstallationIdentity(bool remintUnowned = false);
    std::optional<SyncEntityMetadata> entityMetadataRaw(SyncEntityType type, std::string_view id);
    // Unreadable or missing maps read as empty.
    SyncFieldMap fieldModifiedMap(SyncEntityType type, std::string_view id);
    void upsertEntityMetadata(const PersonalSyncRecord& record, bool deleted);
    // Records that the entity's given version is known to the other side.
    void markEntitySynced(SyncEntityType type, std::string_view id, std::int64_t version);
    // The entity's outbox rows in any of the statuses.
    std::int64_t outstandingOutboxCount(SyncEntityType type, std::string_view id,
                                        const std::vector<std::string>& statuses);
    // Raises database_metadata "local_collection_revision" by one.
    void bumpLocalCollectionRevision();
    // Rewrites the entity's newest pending/failed outbox row when none is in flight, else inserts a new one; then
    // records the entity's metadata and, with bumpRevision, raises the revision. Kinds not uploaded are skipped.
    void enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision = true);
    // The item's current record from its joined row; none when the item (or its card, set, series) is missing.
    std::optional<PersonalSyncRecord> localSyncRecord(const CollectionItemID& itemID);
    // Stamps the changed fields with now and queues the item's record (version + 1), live unless the operation is a
    // removal; no row, no effect.
    void enqueueLocalCollectionChange(const CollectionItemID& itemID, SyncOperation operation,
                                      const std::vector<std::string>& changedFields);
    // Writes one collection_activity row and, when queuesSyncRecord, its "activity" sync record (create);
    // returns the new row id.
    std::string recordCollectionActivity(const CollectionActivityEntry& entry, bool queuesSyncRecord);
    // One local quantity change for sync (INSERT OR IGNORE, this device as origin).
    void recordQuantityEvent(const CollectionItemID& itemID, std::int64_t delta);
    std::vector<QuantityEvent> quantityEvents(const CollectionItemID& itemID);
    // Closes the entity's unresolved conflicts as "supersededByDeletion".
    void supersedeOpenConflicts(SyncEntityType type, std::string_view entityID);

    // ---- Catalog identity (sync_store_catalog_identity.cpp) ----
    // How another installation finds the card: read from the card and its set; for an unknown card, the id and
    // the fallbacks.
    PortableCatalogIdentity catalogIdentity(const CardID& cardID,
                                            const std::optional<std::string>& fallbackName = std::nullopt,
                                            const std::optional<std::string>& fallbackSet = std::nullopt);

private:
    // Whether the entity can already have outbox rows; a record just minted under a fresh id cannot.
    enum class OutboxHistory { possible, none };
    void enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision,
                       OutboxHistory history);
    // The id of the entity's newest pending or failed outbox row; none when there is none or one is in flight.
    std::optional<std::string> newestRewritableOutboxRow(const std::string& type, const std::string& entityID);
    static SyncFieldMap storedFieldModifiedMap(const std::optional<SyncEntityMetadata>& metadata);
    // The same record from the item's metadata already read.
    std::optional<PersonalSyncRecord> localSyncRecord(const CollectionItemID& itemID,
                                                      const std::optional<SyncEntityMetadata>& metadata);

    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane

#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/quantity_event_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_bookkeeping.h"
#include "models/collection/collection_item.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// Applies the deletions of owned copies the cloud or the phone sends and keeps the books every kind's applier shares:
// tombstones, received deletions' payloads, records parked until their card arrives, and an unchanged or applied
// record's metadata. Nothing is queued and no transaction of its own is opened, so a caller applying a page keeps it
// in one.
class CollectionSyncApplier {
public:
    explicit CollectionSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
        , m_cloudState(database)
        , m_quantityEvents(database)
    {
    }

    // ---- Owned copies (collection_sync_applier_owned_copies.cpp) ----
    // Writes a pulled copy (parking it while its card does not resolve to exactly one catalog card), its quantity
    // events and its metadata; a tombstone deletes the copy.
    // `live`, when given, is the item's live local record as CollectionSyncRecordStore::localSyncRecord reads it, read
    // already.
    void applyRemoteCollectionItem(const PersonalSyncRecord& record,
                                   const std::optional<PersonalSyncRecord>* live = nullptr);
    // The item's earliest "cardAdded" activity time.
    std::optional<Timestamp> earliestAdditionDate(const CollectionItemID& itemID);

    // ---- Deletions and tombstones (collection_sync_applier.cpp) ----
    // Stores the tombstone (a bare one without `incoming`) and, the first time, deletes the item.
    void applyRemoteDelete(const CollectionItemID& itemID, const std::optional<PersonalSyncRecord>& incoming);
    // True when the entity was not a tombstone before. Also drops the entity's parked records and closes its open
    // conflicts.
    bool persistIncomingTombstone(const PersonalSyncRecord& record);
    // Keeps a received deletion's payload as an acknowledged delete row, once per entity.
    void rememberDeletePayload(const PersonalSyncRecord& tombstone);
    // A tombstone of the kind for an entity deleted elsewhere and named only.
    PersonalSyncRecord bareTombstone(SyncEntityType type, std::string_view recordName);

    // ---- Applied records' books (collection_sync_applier.cpp) ----
    // The local record equals the incoming one: bookkeeping only. True when nothing else is to be written.
    bool acknowledgeUnchanged(const PersonalSyncRecord& record);
    // Metadata from the incoming record, marked synced at its version.
    void recordSynced(const PersonalSyncRecord& record);

    // ---- Parked records (collection_sync_applier_parked.cpp) ----
    void insertPendingCatalogLink(const PendingCatalogLink& link);
    // Oldest first.
    std::vector<PendingCatalogLink> pendingCatalogLinks();
    // Parks the record until its card resolves; a later version replaces the parked one, an older one is dropped.
    void parkForCatalog(const PersonalSyncRecord& record);
    // The catalog cards the identity names.
    std::vector<CardID> catalogCards(const PortableCatalogIdentity& catalog);
    // Whether a record of the entity waits for its card.
    bool isParked(std::string_view entityID);

    // While set, a copy's optional ids that name nothing here are dropped and noted there, and a copy whose location
    // is missing is refused with RecordSetAside; without it such a copy fails on the database's constraints.
    void noteIssuesIn(std::vector<LocalCollectionRecordIssue>* issues) { m_issues = issues; }
    // While set, a copy that comes without a location is stored without one, as the cloud carries such copies; without
    // it (the phone link) such a copy is in the main location.
    void keepAbsentLocations() { m_keepsAbsentLocations = true; }

private:
    template <typename ID>
    void dropUnknownID(std::optional<ID>& id, const PersonalSyncRecord& record, const char* field, const char* table);
    CollectionItem pulledCollectionItem(const PersonalSyncRecord& record, const CardID& cardID,
                                        const std::optional<CollectionItem>& existing);

    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    QuantityEventStore m_quantityEvents;
    std::vector<LocalCollectionRecordIssue>* m_issues = nullptr;
    bool m_keepsAbsentLocations = false;
};

} // namespace tessavane

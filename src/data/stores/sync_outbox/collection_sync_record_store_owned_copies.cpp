/*
 * Turns owned copies into sync records and queues their changes. personalRecord joins a copy's
 * row, metadata and quantity events into one record, and the enqueue methods differ in what they
 * may assume: a single edit stamps the changed fields, new copies skip the metadata lookup, and
 * the first pass over existing copies works in batches. A further method writes prepared updates
 * unless a waiting row already covers them. Outbox rows, metadata and the local revision are kept
 * in step by transactions in the batch paths. The last two methods just count rows for decisions
 * about the first sync.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "models/catalog/foil_type.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace tessavane {

namespace {

// The content of an owned copy as its sync record carries it: the cloud's approved keys, then the keys only the
// phone link carries.
SyncFieldMap ownedCopyFields(const CollectionItemSyncSource& source)
{
    const auto& item = source.item;
    SyncFieldMap fields;
    fields["quantity"] = std::to_string(item.quantity);
    fields["isFavorite"] = SyncRecordValues::flagText(item.isFavorite);
    fields["isForTrade"] = SyncRecordValues::flagText(item.isForTrade);
    fields["isForSale"] = SyncRecordValues::flagText(item.isForSale);
    SyncRecordValues::putIfPresent(fields, "variantID", item.cardVariantID);
    // The foil type is derived from the variant's key, so it is sent just for a copy that has a
    // variant and whose key is recognized.
    if (item.cardVariantID) {
        if (const auto foil = foilTypeFromCatalogKey(source.variantKey)) {
            fields["foilType"] = std::string(toString(*foil));
        }
    }
    SyncRecordValues::putIfPresent(fields, "conditionID", item.conditionID);
    SyncRecordValues::putIfPresent(fields, "languageID", item.languageID);
    SyncRecordValues::putIfPresent(fields, "locationID", item.locationID);
    SyncRecordValues::putIfPresent(fields, "notes", item.notes);
    SyncRecordValues::putIfPresent(fields, "certificationNumber", item.certificationNumber);
    SyncRecordValues::putIfPresent(fields, "grade", item.grade);
    // Present when true and absent otherwise, unlike the three flags above, which are written for
    // both values. A reader has to take a missing key as not graded.
    if (item.isGraded) {
        fields.emplace("isGraded", "1");
    }
    SyncRecordValues::putIfPresent(fields, "gradingCompanyID", item.gradingCompanyID);
    SyncRecordValues::putIfPresent(fields, "purchasePrice", item.purchasePrice);
    SyncRecordValues::putIfPresent(fields, "purchaseCurrency", item.purchaseCurrency);
    SyncRecordValues::putIfPresent(fields, "manualEstimatedValue", item.manualEstimatedValue);
    if (item.acquiredAt) {
        fields["acquiredAt"] = ISO8601::string(*item.acquiredAt);
    }
    fields["createdAt"] = ISO8601::string(item.createdAt);
    SyncRecordValues::putIfPresent(fields, "purchaseSource", item.purchaseSource);
    SyncRecordValues::putIfPresent(fields, "binder", item.binder);
    SyncRecordValues::putIfPresent(fields, "page", item.page);
    SyncRecordValues::putIfPresent(fields, "slot", item.slot);
    SyncRecordValues::putIfPresent(fields, "tradeNotes", item.tradeNotes);
    SyncRecordValues::putIfPresent(fields, "askingPrice", item.askingPrice);
    SyncRecordValues::putIfPresent(fields, "saleNotes", item.saleNotes);
    SyncRecordValues::putIfPresent(fields, "userPhotoImageID", item.userPhotoImageID);
    if (item.scannedAt) {
        fields["scannedAt"] = ISO8601::string(*item.scannedAt);
    }
    SyncRecordValues::putIfPresent(fields, "language", item.language);
    return fields;
}

// Tells whether the row's own time is newer than the time the entity last travelled with. With a
// last time of 10:00, a row at 10:05 gives true and a row still at 10:00 gives false, so
// enqueueLocalCollectionChange dates the latter with the clock.
bool wasStampedSinceItLastTravelled(const PersonalSyncRecord& record, const std::optional<SyncEntityMetadata>& metadata)
{
    // Without an earlier time there is nothing to compare with, so having a row time is enough.
    if (!metadata || !metadata->updatedAt || metadata->updatedAt->empty()) {
        return !record.updatedAt.empty();
    }
    const auto stamped = ISO8601::date(record.updatedAt);
    const auto travelled = ISO8601::date(*metadata->updatedAt);
    // If either time cannot be read the row counts as unstamped.
    return stamped && travelled && *stamped > *travelled;
}

} // namespace

// Builds the record from data already read, so bulk callers can gather sources, metadata and
// events with few queries. The events are taken over by move.
PersonalSyncRecord CollectionSyncRecordStore::personalRecord(const CollectionItemSyncSource& source,
                                                             const std::optional<SyncEntityMetadata>& metadata,
                                                             std::vector<QuantityEvent> events,
                                                             const std::string& origin)
{
    const auto& item = source.item;
    PersonalSyncRecord sync;
    sync.recordType = SyncEntityType::collectionItem;
    sync.recordName = item.id.rawValue();
    sync.syncVersion = metadata ? metadata->version : 1;
    if (metadata && metadata->deletedAt) {
        // The deletion time must be readable for the record to count as deleted, and it is written
        // out again in the ISO8601 helper's format. localRecordShell is less strict and takes the
        // stored text as it is.
        if (const auto deletedAt = ISO8601::date(*metadata->deletedAt)) {
            sync.deleted = true;
            sync.deletedAt = ISO8601::string(*deletedAt);
        }
    }
    sync.originDeviceID = origin;
    // The time is the row's own, not the metadata's; enqueueLocalCollectionChange later compares
    // the two.
    sync.updatedAt = ISO8601::string(item.updatedAt);
    sync.fields = ownedCopyFields(source);
    sync.fieldModifiedAt = m_outbox.storedFieldModifiedMap(metadata);
    sync.quantityEvents = std::move(events);
    // The joined row is the card's own identity, as catalogIdentity reads it.
    sync.catalog = PortableCatalogIdentity{
        .cardID = item.cardID.rawValue(),
        .provider = source.provider,
        .providerCardID = source.providerCardID,
        .setName = source.setName,
        .setProviderID = source.setProviderID,
        .collectorNumber = source.collectorNumber,
        .cardName = source.cardName,
    };
    sync.payloadVersion = 1;
    return sync;
}

std::optional<PersonalSyncRecord> CollectionSyncRecordStore::localSyncRecord(const CollectionItemID& itemID)
{
    const auto lock = m_db.exclusiveAccess();
    return localSyncRecord(itemID, m_outbox.entityMetadataRaw(SyncEntityType::collectionItem, itemID.rawValue()));
}

// Leaves out the metadata lookup for callers that already hold it. A copy without a source gives
// nullopt, even if the metadata remembers its deletion.
std::optional<PersonalSyncRecord>
CollectionSyncRecordStore::localSyncRecord(const CollectionItemID& itemID,
                                           const std::optional<SyncEntityMetadata>& metadata)
{
    const auto source = CollectionStore(m_db).collectionItemSyncSource(itemID);
    if (!source) {
        return std::nullopt;
    }
    return personalRecord(*source, metadata, m_quantityEvents.quantityEvents(itemID),
                          m_outbox.ensureInstallationIdentity());
}

std::vector<PersonalSyncRecord> CollectionSyncRecordStore::localCollectionSyncRecords()
{
    const auto lock = m_db.exclusiveAccess();
    std::vector<PersonalSyncRecord> records;
    appendLocalCollectionSyncRecords(records, m_outbox.ensureInstallationIdentity());
    return records;
}

// Queues one change of one copy. The record is read back from the store, so an edit must be saved
// before this call and a removal queued while the copy can still be read; if no copy is found,
// nothing is queued.
void CollectionSyncRecordStore::enqueueLocalCollectionChange(const CollectionItemID& itemID, SyncOperation operation,
                                                             const std::vector<std::string>& changedFields)
{
    const auto lock = m_db.exclusiveAccess();
    // Read once and used three times: for the record, for its next version and for the comparison
    // of times.
    const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::collectionItem, itemID.rawValue());
    auto record = localSyncRecord(itemID, metadata);
    if (!record) {
        return;
    }
    const auto nowInstant = ISO8601::now();
    const auto now = ISO8601::string(nowInstant);
    // Each field's change is dated after the change it replaces, a peer's among them; the fields of one edit share
    // its one reading of the clock.
    for (const auto& field : changedFields) {
        // Fields not named in changedFields keep their stored times, so an edit of the notes does
        // not make an old quantity look new. If a peer dated the notes 12:00:05 and this clock
        // says 12:00:00, the new stamp still has to fall after 12:00:05.
        const auto replaced = record->fieldModifiedAt.find(field);
        record->fieldModifiedAt[field] =
            replaced == record->fieldModifiedAt.end() ? now : ISO8601::stampAfter(replaced->second, nowInstant);
    }
    // The item exists: a change queued after its tombstone (an undone removal) brings it back to life.
    if (operation != SyncOperation::remove) {
        record->deleted = false;
        record->deletedAt.reset();
    }
    // Replaces the current version set by personalRecord, since this is a further change of the
    // entity.
    record->syncVersion = SyncRecordValues::nextVersion(metadata);
    // Every other computer stores the time a change travels with as the copy's own: a change whose writer stamped the
    // row travels with the row's time, one left unstamped with now.
    if (!wasStampedSinceItLastTravelled(*record, metadata)) {
        record->updatedAt = now;
    }
    m_outbox.enqueueOutbox(*record, operation);
}

// Queues copies that were just created, in the order of ids. The ids must be new to sync: records
// are built without looking for metadata or quantity events, and the outbox write is told there is
// no history. For a copy that may have been queued before, use enqueueLocalCollectionChange.
void CollectionSyncRecordStore::enqueueNewCollectionItems(const std::vector<CollectionItemID>& ids,
                                                          const std::vector<std::string>& changedFields)
{
    if (ids.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    const auto origin = m_outbox.ensureInstallationIdentity();
    const auto sources = CollectionStore(m_db).collectionItemSyncSources(ids);
    std::unordered_map<std::string, std::size_t> position;
    position.reserve(ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        // A repeated id keeps its first place, since emplace does not overwrite: for a, b, a the
        // places are a 0 and b 1, and slot 2 stays null.
        position.emplace(ids[index].rawValue(), index);
    }
    // Queued in the order of the ids.
    std::vector<const CollectionItemSyncSource*> ordered(ids.size(), nullptr);
    for (const auto& source : sources) {
        // The pointers refer into sources, which must stay unchanged until the transaction is
        // done. An id that was not asked for would make at throw.
        ordered[position.at(source.item.id.rawValue())] = &source;
    }
    // Drops the slots of ids without a source and of repeated ids, so the loop below can
    // dereference each pointer.
    std::erase(ordered, nullptr);
    const auto now = ISO8601::nowString();
    // One map with one time is shared by the new copies and by their metadata, so both agree on
    // when each field was set.
    SyncFieldMap fieldModifiedAt;
    for (const auto& field : changedFields) {
        fieldModifiedAt[field] = now;
    }
    std::vector<std::string> written;
    written.reserve(ordered.size());
    // Outbox rows, metadata and revision are committed together, so a failure cannot leave a
    // queued copy without its metadata.
    m_db.transaction([&] {
        for (const auto* found : ordered) {
            // A fresh id has neither metadata, quantity events nor outbox rows.
            auto record = personalRecord(*found, std::nullopt, {}, origin);
            record.fieldModifiedAt = fieldModifiedAt;
            // A new copy travels with the time it was made, as its row holds it.
            record.syncVersion = SyncRecordValues::nextVersion(std::nullopt);
            m_outbox.writeOutboxRow(record, SyncOperation::create, SyncOutboxStore::OutboxHistory::none);
            // The name is moved out last, after the outbox row has been written from the record.
            written.push_back(std::move(record.recordName));
        }
        m_outbox.upsertFreshEntityMetadata(SyncEntityType::collectionItem, written, origin, fieldModifiedAt, now);
        // One bump by the number of copies read, instead of one for each copy.
        m_outbox.bumpLocalCollectionRevision(static_cast<std::int64_t>(sources.size()));
    });
}

void CollectionSyncRecordStore::enqueueExistingCollectionIfNeeded()
{
    const auto lock = m_db.exclusiveAccess();
    // A batch at a time in id order, each read with one query and queued in one transaction: most passes find none,
    // and a first pass of a large collection holds one batch, not the collection.
    constexpr std::int64_t batch = 500;
    // The last id seen serves as the cursor, and the next query continues behind it.
    std::string after;
    while (true) {
        const auto ids = m_db.query(
            "SELECT id FROM collection_items AS item WHERE id > ?\n"
            "AND NOT EXISTS (SELECT 1 FROM sync_entity_metadata WHERE entity_type = 'collectionItem' AND entity_id = "
            "item.id AND last_synced_version IS NOT NULL)\n"
            "AND NOT EXISTS (SELECT 1 FROM sync_outbox WHERE entity_id = item.id AND entity_type = 'collectionItem' "
            "AND status IN ('pending', 'failed', 'inFlight'))\nORDER BY id LIMIT ?;",
            bindValues(after, batch), [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        // Reached when nothing is left, also after a last batch that was exactly full: with 1000
        // copies to queue, the third query comes back empty.
        if (ids.empty()) {
            return;
        }
        // The cursor moves by the ids found, not by the records queued. An id that yields no
        // record is therefore not read again in this pass, and the loop still ends.
        after = ids.back();
        const auto records = localCollectionSyncRecords(ids);
        m_db.transaction([&] {
            for (const auto& record : records) {
                m_outbox.enqueueOutbox(record, SyncOperation::create);
            }
        });
        // A short batch is the last one, which saves a query: 1200 copies take three reads of 500,
        // 500 and 200.
        if (static_cast<std::int64_t>(ids.size()) < batch) {
            return;
        }
    }
}

// Writes an update row for each record unless the entity already has a waiting row that will carry
// its current state. An entity whose row is in flight does get a new one, because that upload may
// have left with the older content.
std::int64_t
CollectionSyncRecordStore::enqueueCollectionUpdatesUnlessWaiting(const std::vector<PersonalSyncRecord>& records)
{
    // A batch per transaction: one commit instead of one per record, and the database is free in between.
    constexpr std::size_t batch = 100;
    // The last batch may be shorter: 250 records give the ranges 0 to 100, 100 to 200 and 200 to
    // 250.
    for (std::size_t start = 0; start < records.size(); start += batch) {
        const auto end = std::min(records.size(), start + batch);
        m_db.transaction([&] {
            // The batch's outbox rows read once per kind: entity -> whether one of its rows is in flight.
            std::map<SyncEntityType, std::unordered_map<std::string, bool>> outstanding;
            // First collects the kinds that occur in this batch, so that the outbox is asked once
            // for each of them and not for each record.
            for (auto index = start; index < end; ++index) {
                outstanding.try_emplace(records[index].recordType);
            }
            for (auto& [type, entities] : outstanding) {
                std::vector<std::string> names;
                for (auto index = start; index < end; ++index) {
                    if (records[index].recordType == type) {
                        names.push_back(records[index].recordName);
                    }
                }
                entities = m_outbox.outstandingOutboxEntities(type, names);
            }
            std::int64_t written = 0;
            for (auto index = start; index < end; ++index) {
                const auto& record = records[index];
                auto& entities = outstanding[record.recordType];
                // Three cases follow: no entry means no outstanding row, false means a row that is
                // waiting, true means one in flight. Just the middle case is skipped.
                const auto found = entities.find(record.recordName);
                // A pending or failed row that may still be rewritten uploads the entity as it is.
                if (found != entities.end() && !found->second) {
                    continue;
                }
                m_outbox.writeOutboxRow(record, SyncOperation::update, SyncOutboxStore::OutboxHistory::none);
                m_outbox.upsertEntityMetadata(record, false);
                // Remembers the row just written. If an entity without an outstanding row appears
                // twice in the batch, its second record finds false here and is skipped.
                entities.try_emplace(record.recordName, false);
                ++written;
            }
            // The bump belongs to the same transaction as the rows it counts, and a batch that
            // wrote nothing leaves the revision alone.
            if (written > 0) {
                m_outbox.bumpLocalCollectionRevision(written);
            }
        });
    }
    // Counts the records handed in, including those a waiting row already covers, so it is not the
    // number of rows written.
    return static_cast<std::int64_t>(records.size());
}

// Reads the figures under one exclusive access, so that they describe the same moment.
CollectionBootstrapSnapshot CollectionSyncRecordStore::collectionBootstrapSnapshot()
{
    const auto lock = m_db.exclusiveAccess();
    CollectionBootstrapSnapshot snapshot;
    snapshot.lifecycle = m_cloudState.collectionSyncLifecycle();
    snapshot.localItems = m_db.scalarInt("SELECT COUNT(*) FROM collection_items;");
    snapshot.pendingLinks = m_db.scalarInt("SELECT COUNT(*) FROM pending_catalog_links;");
    // Counts metadata rows rather than copies: an entity synced before and not deleted counts here
    // even if its row is missing locally, so the number can exceed localItems.
    snapshot.syncedItems =
        m_db.scalarInt("SELECT COUNT(*) FROM sync_entity_metadata WHERE entity_type = 'collectionItem' AND deleted_at "
                       "IS NULL AND last_synced_version IS NOT NULL;");
    snapshot.hasChangeToken = m_cloudState.syncState("collection").serverChangeToken.has_value();
    snapshot.explicitDeleteEverywhere = m_outbox.explicitDeleteEverywhereArmed();
    return snapshot;
}

// Counts local copies and pending links afresh under one access and leaves the decision to
// CollectionHydrationVerdict::of. The remote count comes from the caller and may be older than the
// local ones.
CollectionHydrationVerdict CollectionSyncRecordStore::collectionHydrationVerdict(std::int64_t remoteCollectionRows)
{
    const auto lock = m_db.exclusiveAccess();
    const auto local = m_db.scalarInt("SELECT COUNT(*) FROM collection_items;");
    const auto pending = m_db.scalarInt("SELECT COUNT(*) FROM pending_catalog_links;");
    return CollectionHydrationVerdict::of(remoteCollectionRows, local, pending);
}

} // namespace tessavane

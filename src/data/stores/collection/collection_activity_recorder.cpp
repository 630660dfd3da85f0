/*
 * Writes collection activity entries as table rows and passes them on to the sync bookkeeping.
 * Single entries and batches both go through writeActivityRow, which inserts the row and builds
 * the sync record from the same values. With cloud sync on the record is queued in the outbox;
 * with it off only the entity metadata and the local revision are updated. A batch reads the
 * device identity and the sync switch once and does all its writes in one transaction.
 */
#include "data/stores/collection/collection_activity_recorder.h"

#include "data/database/statement_values.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/sync_json.h"

#include <nlohmann/json.hpp>

namespace tessavane {

std::optional<std::string>
CollectionActivityRecorder::activityValuesJSON(const std::map<std::string, std::string>& values)
{
    // An empty map leaves the column NULL instead of storing "{}".
    if (values.empty()) {
        return std::nullopt;
    }
    // A bad byte in one value becomes U+FFFD rather than losing the whole map.
    return JSONCoding::compactText(nlohmann::json(values), nlohmann::json::error_handler_t::replace);
}

// Absent values get no key. An entry with an item and a delta of 2, but no card and no old or new
// values, yields eventType, createdAt, itemID and quantityDelta. Each value map travels as one
// encoded field.
SyncFieldMap CollectionActivityRecorder::activityFields(const std::string& eventType, const std::string& createdAt,
                                                        const std::optional<std::string>& itemID,
                                                        const std::optional<std::string>& cardID,
                                                        const std::optional<std::int64_t>& quantityDelta,
                                                        const SyncFieldMap& oldValues, const SyncFieldMap& newValues)
{
    SyncFieldMap fields{{"eventType", eventType}, {"createdAt", createdAt}};
    SyncRecordValues::putIfPresent(fields, "itemID", itemID);
    SyncRecordValues::putIfPresent(fields, "cardID", cardID);
    SyncRecordValues::putIfPresent(fields, "quantityDelta", quantityDelta);
    if (!oldValues.empty()) {
        fields["oldValues"] = SyncJSON::encode(oldValues);
    }
    if (!newValues.empty()) {
        fields["newValues"] = SyncJSON::encode(newValues);
    }
    return fields;
}

bool CollectionActivityRecorder::cloudSyncEnabled()
{
    return SettingsStore(m_db).cloudSyncEnabled();
}

// The row and the record share one id, event word and creation time, so the record describes
// exactly the row inserted. No lock or transaction is taken here; both callers hold the exclusive
// access.
PersonalSyncRecord CollectionActivityRecorder::writeActivityRow(const CollectionActivityEntry& entry)
{
    // Time-ordered ids place new rows near the end of an index on them.
    const auto id = UUID::timeOrdered().lowercasedString();
    const auto createdAt = ISO8601::nowString();
    const auto word = std::string(toString(entry.eventType));
    std::optional<std::string> itemID;
    if (entry.itemID) {
        itemID = entry.itemID->rawValue();
    }
    std::optional<std::string> cardID;
    if (entry.cardID) {
        cardID = entry.cardID->rawValue();
    }
    // The source is stored in the row alone: activityFields has no parameter for it, so it is not
    // among the record's fields.
    m_db.run("INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, quantity_delta, "
             "old_values_json, new_values_json, source, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& s) {
                 bindAll(s, id, itemID, cardID, word, entry.quantityDelta, activityValuesJSON(entry.oldValues),
                         activityValuesJSON(entry.newValues), toString(entry.source), createdAt);
             });
    // The id was minted above, so the entity has neither metadata nor outbox rows yet.
    auto record = nextOutboxRecord(SyncEntityType::activity, id, std::nullopt);
    record.fields =
        activityFields(word, createdAt, itemID, cardID, entry.quantityDelta, entry.oldValues, entry.newValues);
    // Stands for a single entry; recordCollectionActivities replaces it with the instant of its
    // batch.
    record.updatedAt = ISO8601::nowString();
    return record;
}

std::string CollectionActivityRecorder::recordCollectionActivity(const CollectionActivityEntry& entry,
                                                                 bool queuesSyncRecord)
{
    const auto lock = m_db.exclusiveAccess();
    auto record = writeActivityRow(entry);
    // Without queuing, the row is all that is written: no origin device, metadata, outbox row or
    // revision change.
    if (!queuesSyncRecord) {
        return record.recordName;
    }
    // Has to be set before the branch below, because both the outbox and the metadata take the
    // record as it stands.
    record.originDeviceID = m_outbox.ensureInstallationIdentity();
    if (cloudSyncEnabled()) {
        m_outbox.enqueueOutbox(record, SyncOperation::create, true, SyncOutboxStore::OutboxHistory::none);
        return record.recordName;
    }
    // Each entry is an entity of its own: queued while sync is off they would pile up without bound. The backfill
    // of the first pass with sync on queues the entry from its row.
    m_outbox.upsertEntityMetadata(record, false);
    m_outbox.bumpLocalCollectionRevision();
    return record.recordName;
}

void CollectionActivityRecorder::recordCollectionActivities(const std::vector<CollectionActivityEntry>& entries)
{
    if (entries.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    const auto origin = m_outbox.ensureInstallationIdentity();
    // Read once before the loop, so a batch is queued either whole or not at all.
    const bool queued = cloudSyncEnabled();
    // One instant for the batch, so each record and its metadata say the same.
    const auto now = ISO8601::nowString();
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    // If the third of five entries throws, the rows, outbox records and metadata of the first two
    // are rolled back with it.
    m_db.transaction([&] {
        for (const auto& entry : entries) {
            auto record = writeActivityRow(entry);
            record.originDeviceID = origin;
            // Only updatedAt takes the shared instant; createdAt stays the time at which the
            // entry's own row was written.
            record.updatedAt = now;
            if (queued) {
                m_outbox.writeOutboxRow(record, SyncOperation::create, SyncOutboxStore::OutboxHistory::none);
            }
            // The name is moved out, so this must stay behind the last use of the record.
            ids.push_back(std::move(record.recordName));
        }
        // Runs once for all the ids, whether or not the entries were queued, and with the same
        // origin and instant as the records.
        m_outbox.upsertFreshEntityMetadata(SyncEntityType::activity, ids, origin, {}, now);
        // The revision is bumped by the size of the batch in one call: three entries pass 3.
        m_outbox.bumpLocalCollectionRevision(static_cast<std::int64_t>(entries.size()));
    });
}

} // namespace tessavane

/*
 * Applies received set goals and custom master-set rules to the local tables through
 * CollectionProgressStore, then updates the sync bookkeeping. Each method holds exclusive database
 * access from its first check to its last write. The bookkeeping comes last, so a record that is
 * skipped on the way is not marked as synced.
 */
#include "data/stores/collection_progress/collection_progress_sync_applier.h"

#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"

namespace tessavane {

namespace {

// Splits the comma-separated keys and drops empty pieces: "a,,b" gives a and b. Missing or empty
// text gives no keys.
std::vector<std::string> appliedVariantKeys(const SyncFieldMap& fields)
{
    std::vector<std::string> keys;
    const auto text = SyncRecordValues::field(fields, "variantKeys").value_or("");
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no further comma the end is clipped to the text's length, so the last key is taken
        // too and the next start ends the loop.
        const auto end = std::min(text.find(',', start), text.size());
        if (end > start) {
            keys.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return keys;
}

} // namespace

void CollectionProgressSyncApplier::applyRemoteSetGoal(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    CollectionProgressStore progress(m_db);
    // A deletion needs only the record name, so it is handled before any field is read or any set
    // is looked up.
    if (record.deleted) {
        progress.deleteSetGoal(SetGoalID(record.recordName));
        m_collectionSync.persistIncomingTombstone(record);
        return;
    }
    if (m_collectionSync.acknowledgeUnchanged(record)) {
        return;
    }
    const auto& fields = record.fields;
    // The sender's set id need not exist here, so the provider's id and the set's name are offered
    // as well.
    const auto setID = CatalogStore(m_db).matchSetID(SyncRecordValues::field(fields, "setID"),
                                                     SyncRecordValues::field(fields, "setProviderID"),
                                                     SyncRecordValues::field(fields, "setName"));
    if (!setID) {
        return;
    }
    SetGoal goal;
    goal.id = SetGoalID(record.recordName);
    goal.setID = *setID;
    goal.setName = SyncRecordValues::field(fields, "setName").value_or("");
    goal.completionMode = completionModeFromString(SyncRecordValues::field(fields, "completionMode").value_or(""))
                              .value_or(CompletionMode::core);
    goal.priority = SyncRecordValues::integerText(SyncRecordValues::field(fields, "priority")).value_or(0);
    // Passing false keeps the received goal out of the outbox; otherwise it would be sent back as
    // a local change.
    progress.upsertSetGoal(goal, false);
    m_collectionSync.recordSynced(record);
}

void CollectionProgressSyncApplier::applyRemoteMasterRule(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    // Either sign is enough: a record name starting with msp-custom or a code field equal to
    // custom.
    const bool custom = record.recordName.starts_with("msp-custom") ||
                        SyncRecordValues::field(record.fields, "code") == std::optional<std::string>("custom");
    if (!custom) {
        return;
    }
    // A record without variant keys clears the custom profile, since the replacement list is then
    // empty.
    CollectionProgressStore(m_db).replaceCustomMasterRules(appliedVariantKeys(record.fields));
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

} // namespace tessavane

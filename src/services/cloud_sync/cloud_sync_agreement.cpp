/*
 * Works out from the outbox, the entity metadata and the stored base copies how far this computer
 * and the server are in step. The answer of localEdits is an input to knownBase, so it has to be
 * found first. acknowledgeAgreed writes the marks that localEdits and everAgreedHere read on later
 * meetings, while recordReviewConflict works on the conflict records alone.
 */
#include "services/cloud_sync/cloud_sync_agreement.h"

#include "models/cloud_sync/sync_bookkeeping.h"

#include <algorithm>

namespace tessavane {

CloudSyncAgreement::CloudSyncAgreement(SQLiteDatabase& database)
    : m_outbox(database)
    , m_cloudState(database)
{
}

SyncConflictResolver::LocalEdits CloudSyncAgreement::localEdits(const PersonalSyncRecord& record,
                                                                std::int64_t pendingRows)
{
    if (pendingRows > 0) {
        return SyncConflictResolver::LocalEdits::present;
    }
    const auto metadata = m_outbox.entityMetadataRaw(record.recordType, record.recordName);
    // Version 5 last synced at 5 counts as unedited; version 6 synced at 5 does not. An entity
    // without metadata, or never synced, counts as edited, so its copy is not taken for an agreed
    // one.
    const bool acknowledged = metadata && metadata->lastSynced && metadata->version <= *metadata->lastSynced;
    return acknowledged ? SyncConflictResolver::LocalEdits::none : SyncConflictResolver::LocalEdits::present;
}

bool CloudSyncAgreement::everAgreedHere(const PersonalSyncRecord& record)
{
    const auto metadata = m_outbox.entityMetadataRaw(record.recordType, record.recordName);
    return (metadata && metadata->lastSynced) || m_outbox.syncedBase(record.recordType, record.recordName);
}

bool CloudSyncAgreement::isOwnEarlierSave(const PersonalSyncRecord& local, const PersonalSyncRecord& received,
                                          const std::string& device)
{
    // With 7 held here, a received 5 from this device is an earlier save, but a received 8 is not.
    return !received.deleted && !received.originDeviceID.empty() && received.originDeviceID == device &&
           local.syncVersion >= received.syncVersion;
}

std::optional<PersonalSyncRecord> CloudSyncAgreement::knownBase(const std::optional<PersonalSyncRecord>& local,
                                                                const PersonalSyncRecord& received,
                                                                SyncConflictResolver::LocalEdits edits,
                                                                const std::string& device)
{
    if (!local) {
        return std::nullopt;
    }
    // The sources are tried from the strongest to the weakest, and the first that applies is
    // returned.
    if (auto stored = m_outbox.syncedBase(local->recordType, local->recordName)) {
        return stored;
    }
    // This computer's own earlier save, read back from a server it moved to again: the copy here came from it.
    if (isOwnEarlierSave(*local, received, device)) {
        return received;
    }
    // Agreed with the server synced with before a reset: still what both sides come from where this server holds
    // that very copy, and what a deletion is judged against.
    if (auto earlier = m_outbox.earlierSyncedBase(local->recordType, local->recordName)) {
        // The implied values are filled in on both sides, so a copy that merely leaves them out
        // still compares as equal.
        if (received.deleted ||
            withImpliedOwnedCopyValues(*earlier).hasSameSemanticPayload(withImpliedOwnedCopyValues(received))) {
            return earlier;
        }
    }
    // Agreed before bases were kept: a live copy nobody edited since is itself the agreed copy.
    if (edits == SyncConflictResolver::LocalEdits::none && !local->deleted) {
        return local;
    }
    return std::nullopt;
}

void CloudSyncAgreement::acknowledgeAgreed(const PersonalSyncRecord& server)
{
    const auto metadata = m_outbox.entityMetadataRaw(server.recordType, server.recordName);
    m_outbox.settleOutstandingOutbox(server.recordType, server.recordName);
    if (!metadata) {
        m_outbox.upsertEntityMetadata(server, false);
    }
    // The mark uses the version held here, not the server's: with 4 here and 9 there, 4 is marked
    // and localEdits finds nothing new. `metadata` was read before the insert above, so a new
    // entity is marked at the server's version.
    m_outbox.markEntitySynced(server.recordType, server.recordName, metadata ? metadata->version : server.syncVersion);
    if (server.recordType == SyncEntityType::collectionItem) {
        m_outbox.setSyncedBases({server});
    }
}

void CloudSyncAgreement::recordReviewConflict(SyncConflictType type, const PersonalSyncRecord& local,
                                              const PersonalSyncRecord& remote, bool& inserted)
{
    inserted = false;
    const auto open = m_cloudState.openConflicts();
    // Matched by record name alone; the entity type is not compared.
    const bool alreadyOpen = std::any_of(open.begin(), open.end(), [&](const SyncConflictRecord& conflict) {
        return conflict.entityID == remote.recordName && conflict.resolution == SyncConflictResolution::unresolved;
    });
    if (alreadyOpen) {
        return;
    }
    auto conflict = SyncConflictRecord::detected(type, local, remote);
    // Taken from the received record, so the check above finds this conflict by the same name next
    // time.
    conflict.entityType = remote.recordType;
    conflict.entityID = remote.recordName;
    m_cloudState.insertConflict(conflict);
    inserted = true;
}

} // namespace tessavane

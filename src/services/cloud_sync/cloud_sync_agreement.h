#pragma once

#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "services/cloud_sync/sync_conflict_resolver.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

class SQLiteDatabase;

// What this computer and the cloud server are known to agree on, read from the books: whether a copy changed here
// since the server acknowledged it, the copy both sides come from, and the reviews opened where they disagree.
class CloudSyncAgreement {
public:
    explicit CloudSyncAgreement(SQLiteDatabase& database);

    // Whether the local copy changed since the cloud last acknowledged it: queued rows, or a newer version.
    SyncConflictResolver::LocalEdits localEdits(const PersonalSyncRecord& record, std::int64_t pendingRows);
    // Whether this server ever acknowledged a version of the entity from here or agreed a copy with it.
    bool everAgreedHere(const PersonalSyncRecord& record);
    // Whether the received record is this computer's own save of a version it has held since.
    static bool isOwnEarlierSave(const PersonalSyncRecord& local, const PersonalSyncRecord& received,
                                 const std::string& device);
    // The copy both sides are known to come from, if any: the one last agreed with this server, this computer's own
    // earlier save, or the one agreed with the server before a reset where this server holds it.
    std::optional<PersonalSyncRecord> knownBase(const std::optional<PersonalSyncRecord>& local,
                                                const PersonalSyncRecord& received,
                                                SyncConflictResolver::LocalEdits edits, const std::string& device);
    // The server holds what this computer would send: its waiting rows are settled and the entity is in step.
    void acknowledgeAgreed(const PersonalSyncRecord& server);
    // Opens a review of the two copies unless one is open for the entity; `inserted` tells which.
    void recordReviewConflict(SyncConflictType type, const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                              bool& inserted);

private:
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
};

} // namespace tessavane

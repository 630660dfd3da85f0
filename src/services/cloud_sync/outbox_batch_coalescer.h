#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_bookkeeping.h"

#include <vector>

namespace tessavane {

// One outbox row made ready for upload: its payload decoded, admitted and sanitised.
struct PreparedOutboxRow {
    SyncOutboxEntry entry;
    PersonalSyncRecord record;
};

// One record to save in the cloud, standing for every outbox row of its entity in the batch.
struct CoalescedOutboxUpload {
    PersonalSyncRecord record;
    SyncOperation operation = SyncOperation::update;
    std::vector<SyncOutboxID> representedRowIDs;
    // Built from a record settled against the server's copy, to be pushed once more.
    bool reconciled = false;

    bool isDelete() const { return operation == SyncOperation::remove || record.deleted; }

    friend bool operator==(const CoalescedOutboxUpload&, const CoalescedOutboxUpload&) = default;
};

namespace OutboxBatchCoalescer {
// One upload per entity id (whatever the kinds), from the row with the highest version (then the latest, then the
// largest id), oldest entity first; the winning row's kind, id and version are written into its record.
std::vector<CoalescedOutboxUpload> coalesce(const std::vector<PreparedOutboxRow>& rows);
// Whether no two uploads save the same record.
bool hasUniqueRecordIDs(const std::vector<CoalescedOutboxUpload>& uploads);
// Throws the classified error of a push that would save one record twice.
void enforceUniqueRecordIDs(const std::vector<CoalescedOutboxUpload>& uploads);
} // namespace OutboxBatchCoalescer

} // namespace tessavane

#include "services/cloud_sync/outbox_batch_coalescer.h"

#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_error.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace tessavane::OutboxBatchCoalescer {
namespace {

bool outranks(const SyncOutboxEntry& candidate, const SyncOutboxEntry& current)
{
    if (candidate.localVersion != current.localVersion) {
        return candidate.localVersion > current.localVersion;
    }
    if (candidate.createdAt != current.createdAt) {
        return candidate.createdAt > current.createdAt;
    }
    return candidate.id.rawValue() > current.id.rawValue();
}

const PreparedOutboxRow& winningRow(const std::vector<const PreparedOutboxRow*>& group)
{
    const PreparedOutboxRow* winner = group.front();
    for (const auto* row : group) {
        if (outranks(row->entry, winner->entry)) {
            winner = row;
        }
    }
    return *winner;
}

CoalescedOutboxUpload uploadFor(const std::vector<const PreparedOutboxRow*>& group)
{
    const auto& winner = winningRow(group);
    CoalescedOutboxUpload upload;
    upload.record = winner.record;
    upload.record.recordType = winner.entry.entityType;
    upload.record.recordName = winner.entry.entityID;
    upload.record.syncVersion = winner.entry.localVersion;
    if (winner.entry.operation == SyncOperation::remove || winner.record.deleted) {
        upload.record.deleted = true;
        if (!upload.record.deletedAt) {
            upload.record.deletedAt = ISO8601::string(winner.entry.createdAt);
        }
        upload.operation = SyncOperation::remove;
    } else {
        upload.operation = winner.entry.operation;
    }
    for (const auto* row : group) {
        upload.representedRowIDs.push_back(row->entry.id);
    }
    return upload;
}

} // namespace

std::vector<CoalescedOutboxUpload> coalesce(const std::vector<PreparedOutboxRow>& rows)
{
    std::map<std::string, std::vector<const PreparedOutboxRow*>> groups;
    std::vector<std::string> order;
    for (const auto& row : rows) {
        auto& group = groups[row.entry.entityID];
        if (group.empty()) {
            order.push_back(row.entry.entityID);
        }
        group.push_back(&row);
    }
    const auto earliest = [&](const std::string& entity) {
        const auto& group = groups.at(entity);
        return (*std::min_element(group.begin(), group.end(),
                                  [](const auto* a, const auto* b) { return a->entry.createdAt < b->entry.createdAt; }))
            ->entry.createdAt;
    };
    std::map<std::string, Timestamp> earliestOf;
    for (const auto& entity : order) {
        earliestOf.emplace(entity, earliest(entity));
    }
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        const auto ta = earliestOf.at(a);
        const auto tb = earliestOf.at(b);
        return ta != tb ? ta < tb : a < b;
    });
    std::vector<CoalescedOutboxUpload> uploads;
    uploads.reserve(order.size());
    for (const auto& entity : order) {
        uploads.push_back(uploadFor(groups.at(entity)));
    }
    return uploads;
}

bool hasUniqueRecordIDs(const std::vector<CoalescedOutboxUpload>& uploads)
{
    std::set<std::string> names;
    for (const auto& upload : uploads) {
        names.insert(upload.record.recordName);
    }
    return names.size() == uploads.size();
}

void enforceUniqueRecordIDs(const std::vector<CoalescedOutboxUpload>& uploads)
{
    if (!hasUniqueRecordIDs(uploads)) {
        throw PersonalSyncError::classified(CloudSyncFailureClass::unknown, std::nullopt,
                                            "CKErrorDomain 12 invalidArguments: You can't save the same record twice");
    }
}

} // namespace tessavane::OutboxBatchCoalescer

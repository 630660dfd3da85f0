#include "domain/services/sync/collection_snapshot_reconciler.h"

#include "domain/models/sync/personal_sync_allowlist.h"

#include <map>
#include <set>

namespace tessavane::CollectionSnapshotReconciler {
namespace {

bool isLiveItem(const PersonalSyncRecord& record)
{
    return record.recordType == SyncEntityType::collectionItem && !record.deleted;
}

PersonalSyncRecord prepared(PersonalSyncRecord record)
{
    PersonalSyncAllowlist::prepareForOutbox(record);
    return record;
}

} // namespace

CollectionSnapshotPlan plan(const std::vector<PersonalSyncRecord>& local, const std::vector<PersonalSyncRecord>& server,
                            const SyncConflictResolver& resolver)
{
    std::map<std::string, const PersonalSyncRecord*> localIndex;
    for (const auto& record : local) {
        if (isLiveItem(record)) {
            localIndex.emplace(record.recordName, &record);
        }
    }
    CollectionSnapshotPlan result;
    std::set<std::string> serverNames;
    for (const auto& serverRecord : server) {
        if (!isLiveItem(serverRecord)) {
            continue;
        }
        serverNames.insert(serverRecord.recordName);
        auto remote = prepared(serverRecord);
        const auto found = localIndex.find(serverRecord.recordName);
        if (found == localIndex.end()) {
            result.apply.push_back(std::move(remote));
            continue;
        }
        const auto localRecord = prepared(*found->second);
        if (localRecord.hasSameSemanticPayload(remote)) {
            continue;
        }
        const auto resolution = resolver.resolve(localRecord, remote);
        switch (resolution.kind) {
        case SyncResolution::Kind::applyRemote:
            result.apply.push_back(*resolution.record);
            break;
        case SyncResolution::Kind::merged:
            result.apply.push_back(*resolution.record);
            if (!resolution.record->hasSameSemanticPayload(remote)) {
                result.upload.push_back(serverRecord.recordName);
            }
            break;
        case SyncResolution::Kind::needsReview:
            break;
        case SyncResolution::Kind::keepLocal:
            result.upload.push_back(serverRecord.recordName);
            break;
        }
    }
    for (const auto& [name, record] : localIndex) {
        if (!serverNames.contains(name)) {
            result.upload.push_back(name);
        }
    }
    return result;
}

} // namespace tessavane::CollectionSnapshotReconciler

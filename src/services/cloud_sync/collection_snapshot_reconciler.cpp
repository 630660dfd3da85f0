#include "services/cloud_sync/collection_snapshot_reconciler.h"

#include "models/cloud_sync/personal_sync_allowlist.h"

#include <map>
#include <set>

namespace tessavane::CollectionSnapshotReconciler {
namespace {

bool isLiveItem(const PersonalSyncRecord& record)
{
    return record.recordType == SyncEntityType::collectionItem && !record.deleted;
}

// Both sides in the form the cloud and the applier give them, so only real differences count.
PersonalSyncRecord prepared(PersonalSyncRecord record)
{
    PersonalSyncAllowlist::prepareForOutbox(record);
    return withImpliedOwnedCopyValues(std::move(record));
}

} // namespace

CollectionSnapshotPlan plan(const std::vector<PersonalSyncRecord>& local, const PersonalSyncCollectionSnapshot& server,
                            const SyncConflictResolver& resolver, const std::set<std::string>& waiting)
{
    std::map<std::string, const PersonalSyncRecord*> localIndex;
    for (const auto& record : local) {
        if (isLiveItem(record)) {
            localIndex.emplace(record.recordName, &record);
        }
    }
    CollectionSnapshotPlan result;
    // Live on the server or deleted there: a deleted copy is decided by the deletion the change feed brings, never
    // sent back alive from here.
    std::set<std::string> serverNames(server.deletedRecordNames.begin(), server.deletedRecordNames.end());
    for (const auto& serverRecord : server.live) {
        if (!isLiveItem(serverRecord)) {
            continue;
        }
        serverNames.insert(serverRecord.recordName);
        if (waiting.contains(serverRecord.recordName)) {
            continue;
        }
        auto remote = prepared(serverRecord);
        const auto found = localIndex.find(serverRecord.recordName);
        const bool serverCarriedLocation = serverRecord.fields.contains("locationID");
        if (found == localIndex.end()) {
            result.apply.push_back(withoutImpliedLocation(std::move(remote), serverCarriedLocation, false));
            continue;
        }
        const bool localCarriedLocation = found->second->fields.contains("locationID");
        const auto stored = [&](const PersonalSyncRecord& chosen) {
            return withoutImpliedLocation(chosen, serverCarriedLocation, localCarriedLocation);
        };
        const auto localRecord = prepared(*found->second);
        if (localRecord.hasSameSemanticPayload(remote)) {
            continue;
        }
        const auto resolution = resolver.resolve(localRecord, remote);
        switch (resolution.kind) {
        case SyncResolution::Kind::applyRemote:
            result.apply.push_back(stored(*resolution.record));
            break;
        case SyncResolution::Kind::merged:
            result.apply.push_back(stored(*resolution.record));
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

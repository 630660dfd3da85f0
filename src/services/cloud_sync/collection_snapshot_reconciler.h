#pragma once

#include "models/cloud_sync/personal_sync_exchange.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "services/cloud_sync/sync_conflict_resolver.h"

#include <set>
#include <string>
#include <vector>

namespace tessavane {

// What makes the local collection and the cloud's copy agree, without deleting anything on either side.
struct CollectionSnapshotPlan {
    // Server (or merged) records to write locally, in server order.
    std::vector<PersonalSyncRecord> apply;
    // Local items to queue for upload: those decided against the server list, then those the server lacks.
    std::vector<std::string> upload;
};

namespace CollectionSnapshotReconciler {
// Only live owned copies are compared; a pair that needs the user's review is left alone. A copy deleted on the
// server is never uploaded from here: the deletion the change feed brings decides it. A server copy whose name is in
// `waiting` (this computer's change or deletion of it still to go up) is left alone too: its upload meets it.
CollectionSnapshotPlan plan(const std::vector<PersonalSyncRecord>& local, const PersonalSyncCollectionSnapshot& server,
                            const SyncConflictResolver& resolver, const std::set<std::string>& waiting = {});
} // namespace CollectionSnapshotReconciler

} // namespace tessavane

#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/cloud_sync/collection_sync_lifecycle.h"
#include "models/cloud_sync/personal_sync_exchange.h"
#include "models/cloud_sync/sync_bookkeeping.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What is counted before cloud sync is switched on.
struct SyncEnablementPreview {
    // Entries, and the cards they hold.
    std::int64_t localItems = 0;
    std::int64_t localCards = 0;
    std::int64_t localWishlist = 0;
    std::int64_t localGoals = 0;
    std::int64_t pendingUploads = 0;
    std::int64_t pendingConflicts = 0;
    friend bool operator==(const SyncEnablementPreview&, const SyncEnablementPreview&) = default;
};

// The cloud sync's own books: its state rows and pause reason, the lifecycle, runs, conflicts, the server's records
// set aside, and what the diagnostics export and the enablement preview report. The outbox is read through its store.
class CloudSyncStateStore {
public:
    // The one scope of the sync state cloud sync keeps.
    static constexpr std::string_view collectionScope = "collection";

    explicit CloudSyncStateStore(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
    {
    }

    // ---- State, runs and conflicts (cloud_sync_state_store.cpp) ----
    // The scope's row, or the fresh state when it has none.
    SyncStateRecord syncState(std::string_view scope);
    // Overwrites every column (absent values as NULL).
    void saveSyncState(const SyncStateRecord& state);
    void setSyncPauseReason(SyncPauseReason reason);
    // Unreadable or missing text reads as none.
    SyncPauseReason syncPauseReason();
    // An unreadable or missing value reads as uninitialized.
    CollectionSyncLifecycle collectionSyncLifecycle();
    void setCollectionSyncLifecycle(CollectionSyncLifecycle lifecycle);
    // Empties the outbox but for each deleted entity's newest deletion, queued again; drops the change token, the last
    // error, the remembered account, which versions the server acknowledged and the open conflicts; keeps the agreed
    // copies as earlier ones; unpauses, sets the lifecycle "uninitialized" and disarms delete-everywhere. Runs,
    // resolved conflicts and the rest of the state stay. One transaction.
    void resetSyncState();
    void insertSyncRun(const CloudSyncRun& run);
    // Newest started first.
    std::vector<CloudSyncRun> latestSyncRuns(std::int64_t limit);
    void insertConflict(const SyncConflictRecord& conflict);
    // Oldest detected first.
    std::vector<SyncConflictRecord> openConflicts();
    void resolveConflict(const SyncConflictID& id, SyncConflictResolution resolution);
    // Closes the entity's unresolved conflicts as "supersededByDeletion".
    void supersedeOpenConflicts(SyncEntityType type, std::string_view entityID);
    bool hasOpenConflict(SyncEntityType type, std::string_view entityID);
    SyncEnablementPreview syncEnablementPreview();
    // The exported report: 25 key=value lines (the cloud server's address and database among them, as the caller
    // names them), one line per outstanding census group, one per recent run.
    std::string exportSyncDiagnostics(std::string_view serverAddress, std::string_view database);

    // ---- Records of the server that could not be read (cloud_sync_state_store_set_aside.cpp) ----
    // Kept by name with their reason (the latest wins); names and reasons are cut to a bounded length.
    void keepSetAsideRecords(const std::vector<PersonalSyncSetAsideRecord>& records);
    // Those of the names that are kept are dropped: a readable version of them arrived.
    void forgetSetAsideRecords(const std::vector<std::string>& recordNames);
    // Oldest first, at most `limit`.
    std::vector<PersonalSyncSetAsideRecord> setAsideRecords(std::int64_t limit);
    std::int64_t setAsideRecordCount();
    std::int64_t pendingCatalogLinkCount();

private:
    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
};

} // namespace tessavane

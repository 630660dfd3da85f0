#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/logging/app_logger.h"
#include "models/personal_data/personal_data_purge_records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

// Measures, plans and carries out the erasure of the user's personal data on the main database, leaving the
// downloaded catalog exactly as it was: one transaction that either removes everything the request covers, resets
// the sync books for its scope and marks the local peer sync held back, or changes nothing.
class PersonalDataPurgeStore {
public:
    // Test seam: called with each phase's name once its statements ran, inside the transaction.
    using PhaseCheck = std::function<void(std::string_view phase)>;

    explicit PersonalDataPurgeStore(SQLiteDatabase& database, PhaseCheck phaseCheck = {})
        : m_db(database)
        , m_phaseCheck(std::move(phaseCheck))
    {
    }

    // ---- Reading (personal_data_purge_store_plan.cpp) ----
    // Reads only; the plan shown before the user confirms.
    PersonalDataPurgePlan personalDataPurgePlan(const PersonalDataPurgeRequest& request);
    PersonalDataPurgeCounts personalDataPurgeCounts();
    CatalogPreservationSnapshot catalogPreservationSnapshot();
    // Every card, set and series still in the database: their artwork folders are never removed.
    PersonalDataFileProtection catalogFileProtection();

    // ---- The purge (personal_data_purge_store_execute.cpp) ----
    // Rebuilds the plan, then removes everything it covers in one transaction (a savepoint inside an open one);
    // throws, with nothing changed, when any step fails or the catalog would not be left as it was. Returns the plan
    // measured before the deletions.
    PersonalDataPurgePlan executePersonalDataPurge(const PersonalDataPurgeRequest& request);

private:
    using StoredVersions = std::map<std::pair<SyncEntityType, std::string>, std::int64_t>;

    std::vector<PersonalDataPurgeCloudTombstone> cloudTombstones(const PersonalDataPurgeCategories& categories);
    std::vector<std::string> userCreatedIDs(std::string_view table, std::string_view providerColumn);

    void runPurgeSteps(const PersonalDataPurgePlan& plan, std::string& phase);
    void runPhase(std::string& phase, std::string_view name, const std::function<void()>& statements);
    void deleteUserCreatedCards(const PersonalDataPurgePlan& plan, bool keepingScanHistory);
    void resetDefaultLocationIfNeeded();
    void applyPersonalDataPurgeSyncState(const PersonalDataPurgeRequest& request);
    void deletePersonalSyncEntityMetadata();
    // The sync versions of the tombstones' entities, read before the metadata goes.
    StoredVersions storedSyncVersions(const std::vector<PersonalDataPurgeCloudTombstone>& tombstones);
    // Queues one deletion per tombstone of an uploaded kind, at the version after the entity's stored one (1 for an
    // entity without metadata); other kinds are skipped.
    void enqueueCloudDeletes(const std::vector<PersonalDataPurgeCloudTombstone>& tombstones,
                             const StoredVersions& versions);

    SQLiteDatabase& m_db;
    PhaseCheck m_phaseCheck;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane

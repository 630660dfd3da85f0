#pragma once

#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "features/cloud_sync/sync_conflict_texts.h"
#include "models/cloud_sync/cloud_sync_pass_report.h"
#include "models/cloud_sync/collection_cloud_sync_status.h"
#include "models/cloud_sync/sync_bookkeeping.h"
#include "models/settings/app_settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {

class BackgroundWork;
class CloudSyncCoordinator;
class PersonalSyncProvider;
class SettingsRepository;
class SQLiteDatabase;

// What the cloud sync screens ask of the sync engine, the settings and the cloud. Every call blocks, so the screens
// make them on a worker; tests answer with a fake.
class CloudSyncScreenBackend {
public:
    virtual ~CloudSyncScreenBackend() = default;

    virtual AppSettings loadSettings() = 0;
    virtual void saveSettings(const AppSettings& settings) = 0;
    // Remembers the page size of paged lists; never throws.
    virtual void persistPageSize(std::int64_t size) = 0;

    virtual SyncDiagnostics diagnostics() = 0;
    // Oldest first.
    virtual std::vector<SyncConflictRecord> openConflicts() = 0;
    // The location and condition names the conflict review shows for the identifiers in a copy.
    virtual SyncConflictValueNames conflictValueNames() = 0;
    // The server's records that could not be read, oldest first, at most `limit`.
    virtual std::vector<PersonalSyncSetAsideRecord> setAsideRecords(std::int64_t limit) = 0;
    virtual SyncEnablementPreview enablementPreview() = 0;
    virtual std::string exportDiagnostics() = 0;
    virtual CollectionCloudSyncStatus currentStatus() = 0;

    virtual void enableAndSync() = 0;
    virtual void disable() = 0;
    virtual CollectionCloudSyncStatus syncNow() = 0;
    virtual void resumeAfterRestore() = 0;
    virtual void keepLocalCollectionOnly() = 0;
    virtual void resetSyncState() = 0;
    // Empties the cloud's copy; the collection on this computer stays.
    virtual void deleteCloudData() = 0;
    virtual void resolveConflict(const SyncConflictID& id, bool keepLocal) = 0;
};

// The application's backend: the one coordinator, the cloud provider, the settings and the sync books. With
// `background`, every call holds one of its tickets, so the owner of the database waits for a pass under way before
// it closes it, and cancels it first; once the owner has closed, a call fails with AppError::cancelled, nothing done.
class CoordinatorCloudSyncScreenBackend final : public CloudSyncScreenBackend {
public:
    CoordinatorCloudSyncScreenBackend(std::shared_ptr<CloudSyncCoordinator> coordinator,
                                      std::shared_ptr<PersonalSyncProvider> provider,
                                      std::shared_ptr<SettingsRepository> settings,
                                      std::shared_ptr<SQLiteDatabase> database,
                                      std::shared_ptr<BackgroundWork> background = nullptr);

    AppSettings loadSettings() override;
    void saveSettings(const AppSettings& settings) override;
    void persistPageSize(std::int64_t size) override;
    SyncDiagnostics diagnostics() override;
    std::vector<SyncConflictRecord> openConflicts() override;
    SyncConflictValueNames conflictValueNames() override;
    std::vector<PersonalSyncSetAsideRecord> setAsideRecords(std::int64_t limit) override;
    SyncEnablementPreview enablementPreview() override;
    std::string exportDiagnostics() override;
    CollectionCloudSyncStatus currentStatus() override;
    void enableAndSync() override;
    void disable() override;
    CollectionCloudSyncStatus syncNow() override;
    void resumeAfterRestore() override;
    void keepLocalCollectionOnly() override;
    void resetSyncState() override;
    void deleteCloudData() override;
    void resolveConflict(const SyncConflictID& id, bool keepLocal) override;

private:
    // Runs `work` with a ticket of the owner's jobs, handing it the ticket's cancellation.
    template <typename Work> auto admitted(Work work);

    std::shared_ptr<CloudSyncCoordinator> m_coordinator;
    std::shared_ptr<PersonalSyncProvider> m_provider;
    std::shared_ptr<SettingsRepository> m_settings;
    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<BackgroundWork> m_background;
};

} // namespace tessavane

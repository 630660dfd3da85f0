#include "features/cloud_sync/cloud_sync_screen_backend.h"

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/repositories/catalog_repositories.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/settings/settings_store.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/collection/pagination_preference.h"

namespace tessavane {

CoordinatorCloudSyncScreenBackend::CoordinatorCloudSyncScreenBackend(std::shared_ptr<CloudSyncCoordinator> coordinator,
                                                                     std::shared_ptr<PersonalSyncProvider> provider,
                                                                     std::shared_ptr<SettingsRepository> settings,
                                                                     std::shared_ptr<SQLiteDatabase> database)
    : m_coordinator(std::move(coordinator))
    , m_provider(std::move(provider))
    , m_settings(std::move(settings))
    , m_database(std::move(database))
{
}

AppSettings CoordinatorCloudSyncScreenBackend::loadSettings()
{
    return m_settings->load();
}

void CoordinatorCloudSyncScreenBackend::saveSettings(const AppSettings& settings)
{
    m_settings->save(settings);
}

void CoordinatorCloudSyncScreenBackend::persistPageSize(std::int64_t size)
{
    PaginationPreference::persist(size, *m_settings);
}

SyncDiagnostics CoordinatorCloudSyncScreenBackend::diagnostics()
{
    return m_coordinator->diagnostics();
}

std::vector<SyncConflictRecord> CoordinatorCloudSyncScreenBackend::openConflicts()
{
    return CloudSyncStateStore(*m_database).openConflicts();
}

SyncConflictValueNames CoordinatorCloudSyncScreenBackend::conflictValueNames()
{
    SyncConflictValueNames names;
    for (const auto& location : LocationStore(*m_database).allLocations()) {
        names.locations.emplace(location.id.rawValue(), location.name);
    }
    for (const auto& condition : SettingsStore(*m_database).conditions()) {
        names.conditions.emplace(condition.id.rawValue(), condition.name);
    }
    return names;
}

std::vector<PersonalSyncSetAsideRecord> CoordinatorCloudSyncScreenBackend::setAsideRecords(std::int64_t limit)
{
    return CloudSyncStateStore(*m_database).setAsideRecords(limit);
}

SyncEnablementPreview CoordinatorCloudSyncScreenBackend::enablementPreview()
{
    return m_coordinator->enablementPreview();
}

std::string CoordinatorCloudSyncScreenBackend::exportDiagnostics()
{
    return m_coordinator->exportDiagnostics();
}

CollectionCloudSyncStatus CoordinatorCloudSyncScreenBackend::currentStatus()
{
    return m_coordinator->currentStatus();
}

void CoordinatorCloudSyncScreenBackend::enableAndSync()
{
    m_coordinator->enableAndSync();
}

void CoordinatorCloudSyncScreenBackend::disable()
{
    m_coordinator->disable();
}

CollectionCloudSyncStatus CoordinatorCloudSyncScreenBackend::syncNow()
{
    return m_coordinator->syncNow();
}

void CoordinatorCloudSyncScreenBackend::resumeAfterRestore()
{
    m_coordinator->resumeAfterRestore();
}

void CoordinatorCloudSyncScreenBackend::keepLocalCollectionOnly()
{
    m_coordinator->keepLocalCollectionOnly();
}

void CoordinatorCloudSyncScreenBackend::resetSyncState()
{
    m_coordinator->resetSyncState();
}

void CoordinatorCloudSyncScreenBackend::deleteCloudData()
{
    m_provider->deleteAllPersonalData();
}

void CoordinatorCloudSyncScreenBackend::resolveConflict(const SyncConflictID& id, bool keepLocal)
{
    m_coordinator->resolveConflict(id, keepLocal);
}

} // namespace tessavane

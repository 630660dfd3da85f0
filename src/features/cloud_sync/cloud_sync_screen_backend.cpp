/*
 * Carries the screens' requests to the coordinator, the provider, the settings and the stores over
 * the database. Each request goes through admitted(), which runs it under the BackgroundWork owner
 * when there is one, so a new method has to take the same path or the owner would not know of its
 * work. The calls are synchronous: results and exceptions come back to the calling thread, which
 * should be a worker. No results are cached here, and the object's own state is just the shared
 * pointers it was given.
 */
#include "features/cloud_sync/cloud_sync_screen_backend.h"

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/repositories/catalog_repositories.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/concurrency/background_work.h"
#include "foundation/errors/app_error.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/collection/pagination_preference.h"

#include <optional>

namespace tessavane {

CoordinatorCloudSyncScreenBackend::CoordinatorCloudSyncScreenBackend(std::shared_ptr<CloudSyncCoordinator> coordinator,
                                                                     std::shared_ptr<PersonalSyncProvider> provider,
                                                                     std::shared_ptr<SettingsRepository> settings,
                                                                     std::shared_ptr<SQLiteDatabase> database,
                                                                     std::shared_ptr<BackgroundWork> background)
    : m_coordinator(std::move(coordinator))
    , m_provider(std::move(provider))
    , m_settings(std::move(settings))
    , m_database(std::move(database))
    , m_background(std::move(background))
{
}

// The return type is deduced from the body, so this definition has to stand above the methods that
// call it. m_background may be null, as its constructor argument defaults to that, and get() then
// passes a null pointer on. Whatever the work returns is handed back, including nothing.
template <typename Work> auto CoordinatorCloudSyncScreenBackend::admitted(Work work)
{
    return runAdmitted(m_background.get(), std::move(work));
}

AppSettings CoordinatorCloudSyncScreenBackend::loadSettings()
{
    // The lambdas in this file capture by reference, which relies on the work being finished
    // before the method returns. If it were ever queued for later, arguments such as settings or
    // id would be dangling.
    return admitted([&](const CancellationToken&) { return m_settings->load(); });
}

void CoordinatorCloudSyncScreenBackend::saveSettings(const AppSettings& settings)
{
    // Loading and saving are separate admissions. A caller that loads, edits and saves holds no
    // ticket in between, and the whole settings object is written, not just the edited field.
    admitted([&](const CancellationToken&) { m_settings->save(settings); });
}

void CoordinatorCloudSyncScreenBackend::persistPageSize(std::int64_t size)
{
    admitted([&](const CancellationToken&) { PaginationPreference::persist(size, *m_settings); });
}

SyncDiagnostics CoordinatorCloudSyncScreenBackend::diagnostics()
{
    return admitted([&](const CancellationToken&) { return m_coordinator->diagnostics(); });
}

std::vector<SyncConflictRecord> CoordinatorCloudSyncScreenBackend::openConflicts()
{
    // The store is a short-lived object over the shared database, made inside the work so that the
    // database is touched only while the ticket is held.
    return admitted([&](const CancellationToken&) { return CloudSyncStateStore(*m_database).openConflicts(); });
}

SyncConflictValueNames CoordinatorCloudSyncScreenBackend::conflictValueNames()
{
    // Both lists are read under one ticket, so a closing owner cannot get in between and leave the
    // review with location names but no condition names. The maps are keyed by the raw identifier
    // values, the names being what the user sees.
    return admitted([&](const CancellationToken&) {
        SyncConflictValueNames names;
        for (const auto& location : LocationStore(*m_database).allLocations()) {
            names.locations.emplace(location.id.rawValue(), location.name);
        }
        for (const auto& condition : SettingsStore(*m_database).conditions()) {
            names.conditions.emplace(condition.id.rawValue(), condition.name);
        }
        return names;
    });
}

std::vector<PersonalSyncSetAsideRecord> CoordinatorCloudSyncScreenBackend::setAsideRecords(std::int64_t limit)
{
    // The limit goes to the store, so the records are bounded there and not trimmed after loading
    // them all.
    return admitted([&](const CancellationToken&) { return CloudSyncStateStore(*m_database).setAsideRecords(limit); });
}

SyncEnablementPreview CoordinatorCloudSyncScreenBackend::enablementPreview()
{
    return admitted([&](const CancellationToken&) { return m_coordinator->enablementPreview(); });
}

std::string CoordinatorCloudSyncScreenBackend::exportDiagnostics()
{
    return admitted([&](const CancellationToken&) { return m_coordinator->exportDiagnostics(); });
}

CollectionCloudSyncStatus CoordinatorCloudSyncScreenBackend::currentStatus()
{
    // Even this plain status query takes a ticket, because it too uses the coordinator and must
    // not run once the owner has closed.
    return admitted([&](const CancellationToken&) { return m_coordinator->currentStatus(); });
}

void CoordinatorCloudSyncScreenBackend::enableAndSync()
{
    admitted([&](const CancellationToken&) { m_coordinator->enableAndSync(); });
}

void CoordinatorCloudSyncScreenBackend::disable()
{
    admitted([&](const CancellationToken&) { m_coordinator->disable(); });
}

CollectionCloudSyncStatus CoordinatorCloudSyncScreenBackend::syncNow()
{
    // Holds its ticket for the whole pass, so an owner that waits for its tickets also waits for
    // this to return.
    return admitted([&](const CancellationToken&) { return m_coordinator->syncNow(); });
}

void CoordinatorCloudSyncScreenBackend::resumeAfterRestore()
{
    admitted([&](const CancellationToken&) { m_coordinator->resumeAfterRestore(); });
}

void CoordinatorCloudSyncScreenBackend::keepLocalCollectionOnly()
{
    admitted([&](const CancellationToken&) { m_coordinator->keepLocalCollectionOnly(); });
}

void CoordinatorCloudSyncScreenBackend::resetSyncState()
{
    admitted([&](const CancellationToken&) { m_coordinator->resetSyncState(); });
}

void CoordinatorCloudSyncScreenBackend::deleteCloudData()
{
    // Goes to the provider directly and not through the coordinator. It is also the one call that
    // hands the cancellation on, so a closing owner can interrupt the deletion; the other lambdas
    // leave their token unnamed and unused.
    admitted([&](const CancellationToken& cancellation) { m_provider->deleteAllPersonalData(cancellation); });
}

void CoordinatorCloudSyncScreenBackend::resolveConflict(const SyncConflictID& id, bool keepLocal)
{
    // With keepLocal true the local copy is the one to keep. The decision is left to the
    // coordinator, and openConflicts() has to be called again to see what remains.
    admitted([&](const CancellationToken&) { m_coordinator->resolveConflict(id, keepLocal); });
}

} // namespace tessavane

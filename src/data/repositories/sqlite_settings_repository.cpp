/*
 * Loads and saves the application settings and gathers what the settings page shows of the
 * database. Each call builds a short-lived store over the shared database and forwards to it, so
 * the repository itself keeps no settings or counts between calls. The database information
 * combines catalog counts, metadata and sync dates under one hold on the database.
 */
#include "data/repositories/sqlite_settings_repository.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "models/catalog_distribution/installed_catalog_identity.h"

namespace tessavane {

SQLiteSettingsRepository::SQLiteSettingsRepository(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

AppSettings SQLiteSettingsRepository::load()
{
    return SettingsStore(*m_database).loadSettings();
}

void SQLiteSettingsRepository::save(const AppSettings& settings)
{
    SettingsStore(*m_database).saveSettings(settings);
}

namespace {

// The later of two moments, either of which may be unknown.
std::optional<Timestamp> latestOf(std::optional<Timestamp> first, std::optional<Timestamp> second)
{
    // With one moment unknown the other is returned, and with both unknown the result is empty.
    // Past this check both can be dereferenced.
    if (!first || !second) {
        return first ? first : second;
    }
    return std::max(*first, *second);
}

} // namespace

DatabaseInformation SQLiteSettingsRepository::databaseInformation()
{
    // One moment of the database: no other caller's write lands between the reads.
    const auto access = m_database->exclusiveAccess();
    DatabaseInformation information;
    const auto counts = CatalogStore(*m_database).officialCatalogCounts();
    information.catalogCardCount = counts.cards;
    information.setCount = counts.sets;
    information.seriesCount = counts.series;
    information.schemaVersion = m_database->schemaVersion();
    information.createdAt = ISO8601::date(SettingsStore(*m_database).metadata("created_at"));
    // A database with no recorded application version reports 1.0.0.
    information.applicationVersion = SettingsStore(*m_database).metadata("application_version").value_or("1.0.0");
    // The later of the catalog sync and the installed catalog counts: a sync at 10:00 and an
    // install at 12:00 give 12:00.
    information.lastCatalogUpdate =
        latestOf(CatalogStore(*m_database).lastSyncDate(SyncKind::catalog),
                 ISO8601::date(SettingsStore(*m_database).metadata(CatalogMetadataKey::installedAt)));
    information.lastPricingUpdate = CatalogStore(*m_database).lastSyncDate(SyncKind::pricing);
    information.imageCacheByteCount = 0;
    return information;
}

std::optional<Timestamp> SQLiteSettingsRepository::lastUpdate(SyncKind kind)
{
    return CatalogStore(*m_database).lastSyncDate(kind);
}

} // namespace tessavane

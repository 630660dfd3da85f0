#include "data/database/sqlite_database.h"
#include "data/database/sqlite_error.h"
#include "data/database/sqlite_step_budget.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/portability/portability_store.h"
#include "models/catalog_transfer/catalog_foreign_key_violation.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"
#include "services/portability/collection_backup_parts.h"

#include <sqlite3.h>

namespace tessavane::collection_backup_parts {
namespace {

namespace fs = std::filesystem;

// Failures that say the file's tables are not the ones the statements expect, as opposed to a disk that failed.
bool isShapeFailure(const SQLiteError& error)
{
    switch (error.code) {
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

// The tables and columns of this build's schema, as a new database gets them.
std::map<std::string, std::set<std::string>> currentSchemaColumns(const std::string& appVersion)
{
    SQLiteDatabase reference(":memory:");
    reference.open();
    reference.ensureSchema(appVersion);
    auto columns = PortabilityStore(reference).schemaColumns();
    reference.close();
    return columns;
}

bool holdsEveryColumn(const std::map<std::string, std::set<std::string>>& file,
                      const std::map<std::string, std::set<std::string>>& schema)
{
    for (const auto& [table, columns] : schema) {
        const auto found = file.find(table);
        if (found == file.end()) {
            return false;
        }
        for (const auto& column : columns) {
            if (!found->second.contains(column)) {
                return false;
            }
        }
    }
    return true;
}

// What `read` finds in a staged file, read on a connection of its own that writes nothing.
template <typename Read> auto readStaged(const fs::path& file, Read read)
{
    SQLiteDatabase database(file);
    database.openUntrustedReadOnly();
    auto found = read(database);
    database.close();
    return found;
}

PersonalDataIntegritySnapshot personalCountsOf(const fs::path& file)
{
    return readStaged(file, [](SQLiteDatabase& database) {
        return CatalogSnapshotStore(database).capturePersonalDataIntegritySnapshot();
    });
}

// A copy or picture row of the backup that names a card, set or other catalog row the live catalog does not have.
bool lacksCatalogRows(CatalogSnapshotStore& store)
{
    for (const auto& violation : store.foreignKeyViolations()) {
        if (CatalogSnapshotTables::publicCatalogTables().contains(violation.parent)) {
            return true;
        }
    }
    return false;
}

} // namespace

void migrateToCurrentSchema(const fs::path& file, const std::string& appVersion)
{
    SQLiteDatabase database(file);
    database.setUntrustedStepBudget(SQLiteStepBudget::copyOperationSteps);
    database.openUntrusted();
    try {
        try {
            database.ensureSchema(appVersion);
        } catch (const SQLiteError& error) {
            if (isShapeFailure(error)) {
                refuse("database");
            }
            throw;
        }
        if (!holdsEveryColumn(PortabilityStore(database).schemaColumns(), currentSchemaColumns(appVersion))) {
            refuse("database");
        }
        database.close();
    } catch (...) {
        database.close();
        throw;
    }
}

bool carriesCatalog(const fs::path& file)
{
    return readStaged(file, [](SQLiteDatabase& database) { return PortabilityStore(database).holdsOfficialCatalog(); });
}

void mergeIntoLiveCatalog(SQLiteDatabase& live, const fs::path& backup, const fs::path& staged)
{
    CatalogSnapshotStore(live).vacuumInto(staged);
    SQLiteDatabase merged(staged);
    merged.stopRecordingChangedKeys();
    merged.openUntrusted();
    try {
        CatalogSnapshotStore store(merged);
        // The live file's own cards, sets and pictures make way for the backup's.
        store.clearUserOwnedCatalogArtifactsForMerge();
        store.transplantPersonalTables(backup, CatalogSnapshotStore::MissingSourceTable::keepOwnRows);
        PortabilityStore(merged).adoptPersonalMetadata(backup);
        store.realignTransplantedRows();
        if (lacksCatalogRows(store)) {
            refuse("catalog-missing-cards");
        }
        // Every personal row of the backup came over, no more and no fewer.
        if (CatalogSnapshotStore(merged).capturePersonalDataIntegritySnapshot() != personalCountsOf(backup)) {
            refuse("integrity");
        }
        merged.close();
    } catch (const SQLiteError& error) {
        merged.close();
        if (isShapeFailure(error)) {
            refuse("database");
        }
        throw;
    } catch (...) {
        merged.close();
        throw;
    }
}

} // namespace tessavane::collection_backup_parts

#include "data/database/sql_identifier.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/catalog_snapshot/catalog_user_owned_rows.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"

#include <array>
#include <map>

namespace tessavane {
namespace {

constexpr const char* userCardIDs = "(SELECT id FROM cards WHERE primary_provider = 'user')";

// Deleted in this order; foreign keys are off while they run.
std::vector<std::string> userOwnedCatalogDeletes()
{
    const std::string ofUserCards = std::string(" WHERE card_id IN ") + userCardIDs + ";";
    std::vector<std::string> statements{std::string("DELETE FROM card_attack_costs WHERE attack_id IN "
                                                    "(SELECT id FROM card_attacks WHERE card_id IN ") +
                                        userCardIDs + ");"};
    for (const char* table : {"card_attacks", "card_abilities", "card_weaknesses", "card_resistances", "card_types",
                              "card_subtypes", "card_pokemon", "card_mechanic_links"}) {
        statements.push_back(std::string("DELETE FROM ") + table + ofUserCards);
    }
    statements.push_back(std::string("DELETE FROM card_variant_attributes WHERE card_variant_id IN "
                                     "(SELECT id FROM card_variants WHERE card_id IN ") +
                         userCardIDs + ");");
    for (const char* table : {"card_variants", "image_features", "card_images"}) {
        statements.push_back(std::string("DELETE FROM ") + table + ofUserCards);
    }
    statements.emplace_back("DELETE FROM card_images WHERE kind IN "
                            "('scanOriginal', 'scanNormalized', 'scanRecognition', 'collectionPhoto');");
    for (const char* table :
         {"cards_fts", "card_name_folds", "price_snapshots", "marketplace_products", "pricing_variant_status"}) {
        statements.push_back(std::string("DELETE FROM ") + table + ofUserCards);
    }
    statements.emplace_back("DELETE FROM cards WHERE primary_provider = 'user';");
    statements.emplace_back("DELETE FROM subsets WHERE set_id IN (SELECT id FROM sets WHERE provider = 'user');");
    for (const char* table : {"sets", "series", "rarities", "artists", "tcg_types"}) {
        statements.push_back(std::string("DELETE FROM ") + table + " WHERE provider = 'user';");
    }
    return statements;
}

// Runs the body with foreign keys off, on again afterwards whatever happened: the strips delete catalog and personal
// rows in an order no constraint would allow, on a short-lived connection to a copy, where a failure to switch them on
// again matters no further.
template <typename Body> void withForeignKeysOff(SQLiteDatabase& database, Body body)
{
    database.execute("PRAGMA foreign_keys = OFF;");
    const auto switchOn = [&] {
        try {
            database.execute("PRAGMA foreign_keys = ON;");
        } catch (...) {
        }
    };
    try {
        body();
    } catch (...) {
        switchOn();
        throw;
    }
    switchOn();
}

void removeFileThrowing(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("cannot remove file", path, error);
    }
}

} // namespace

void CatalogSnapshotStore::checkpointFully()
{
    m_db.checkpointWAL();
}

void CatalogSnapshotStore::vacuumInto(const std::filesystem::path& target)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.execute("PRAGMA wal_checkpoint(FULL);");
    removeFileThrowing(target);
    removeFileThrowing(target.string() + "-wal");
    removeFileThrowing(target.string() + "-shm");
    m_db.run("VACUUM INTO ?;",
             [&](SQLiteStatement& statement) { bindAll(statement, std::string_view(target.string())); });
}

void CatalogSnapshotStore::stripPersonalTablesForCatalogSnapshot()
{
    const auto lock = m_db.exclusiveAccess();
    const auto personalTables = personalTableNames();
    withForeignKeysOff(m_db, [&] {
        stripUserOwnedCatalogArtifacts();
        stripInstallationIdentityMetadata();
        stripDeviceLocalCatalogSyncMetadata();
        std::vector<std::string> emptied = personalTables;
        // Derived tables travel empty, without the stamp that would say they describe the observations: whoever
        // takes the copy in makes them again from what it keeps of it.
        for (const auto* group :
             {&CatalogSnapshotTables::deviceJobTables(), &CatalogSnapshotTables::competitiveCacheTables(),
              &CatalogSnapshotTables::derivedTables()}) {
            emptied.insert(emptied.end(), group->begin(), group->end());
        }
        for (const auto& table : emptied) {
            if (!SQLIdentifier::isSafeIdentifier(table)) {
                continue;
            }
            m_db.execute("DELETE FROM " + SQLIdentifier::quoted(table) + ";");
        }
        m_db.execute("VACUUM;");
    });
}

void CatalogSnapshotStore::stripCatalogForBackup()
{
    const auto lock = m_db.exclusiveAccess();
    // Each catalog table keeps the rows that meet any of its user-owned conditions; the others keep none.
    std::map<std::string, std::string, std::less<>> kept;
    for (const auto& rows : CatalogUserOwnedRows::tables("")) {
        auto& condition = kept[rows.table];
        condition += (condition.empty() ? "(" : " OR (") + rows.whereSQL + ")";
    }
    kept["cards_fts"] = std::string("card_id IN ") + userCardIDs;
    kept["card_name_folds"] = std::string("card_id IN ") + userCardIDs;
    const auto present = userTableNames();
    withForeignKeysOff(m_db, [&] {
        m_db.transaction([&] {
            for (const auto& table : present) {
                const bool catalog = CatalogSnapshotTables::publicCatalogTables().contains(table);
                if (!catalog && !CatalogSnapshotTables::derivedTables().contains(table)) {
                    continue;
                }
                const auto condition = kept.find(table);
                // A condition that is NULL for a row keeps nothing of it: only rows that surely are the user's stay.
                m_db.execute("DELETE FROM " + SQLIdentifier::quoted(table) +
                             (catalog && condition != kept.end() ? " WHERE NOT IFNULL(" + condition->second + ", 0)"
                                                                 : std::string()) +
                             ";");
                // A full-text index keeps what was deleted from it until its segments are merged, which the vacuum
                // below does not do.
                if (catalog && table.ends_with("_fts")) {
                    m_db.execute("INSERT INTO " + SQLIdentifier::quoted(table) + " (" + SQLIdentifier::quoted(table) +
                                 ") VALUES ('optimize');");
                }
            }
        });
    });
    m_db.execute("VACUUM;");
}

void CatalogSnapshotStore::stripUserOwnedCatalogArtifacts()
{
    const auto lock = m_db.exclusiveAccess();
    for (const auto& statement : userOwnedCatalogDeletes()) {
        m_db.execute(statement);
    }
}

void CatalogSnapshotStore::clearUserOwnedCatalogArtifactsForMerge()
{
    const auto lock = m_db.exclusiveAccess();
    withForeignKeysOff(m_db, [&] { stripUserOwnedCatalogArtifacts(); });
}

void CatalogSnapshotStore::stripInstallationIdentityMetadata()
{
    const auto lock = m_db.exclusiveAccess();
    for (const auto& key : CatalogSnapshotTables::installationMetadataKeys()) {
        m_db.run("DELETE FROM database_metadata WHERE key = ?;",
                 [&](SQLiteStatement& statement) { bindAll(statement, key); });
    }
}

void CatalogSnapshotStore::stripDeviceLocalCatalogSyncMetadata()
{
    const auto lock = m_db.exclusiveAccess();
    for (const auto& key : CatalogSnapshotTables::deviceLocalMetadataKeys()) {
        m_db.run("DELETE FROM database_metadata WHERE key = ?;",
                 [&](SQLiteStatement& statement) { bindAll(statement, key); });
    }
}

} // namespace tessavane

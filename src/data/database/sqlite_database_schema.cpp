#include "data/database/baseline_schema.h"
#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"

namespace tessavane::embedded {
std::optional<std::string_view> dataResource(std::string_view name);
} // namespace tessavane::embedded

namespace tessavane {
namespace {

constexpr std::int64_t baselineSchemaVersion = 8;
constexpr std::string_view baselineMigrationName = "v1_baseline";
constexpr std::int64_t lowestProductionCatalogVersion = 15;

std::string_view sqlResource(std::string_view name)
{
    const auto text = embedded::dataResource(name);
    if (!text) {
        throw AppError::database("missing-sql-resource-" + std::string(name));
    }
    return *text;
}

std::string_view additiveSchemaScript()
{
    return sqlResource("sql/additive.sql");
}

// Nullable columns added to tables of earlier files; SQLite has no "ADD COLUMN IF NOT EXISTS".
struct AdditiveColumn {
    std::string_view table;
    std::string_view column;
    std::string_view definition;
};

constexpr AdditiveColumn additiveColumns[] = {
    // The server's revision of the entity's record, sent with the next push of it.
    {"sync_entity_metadata", "server_change_tag", "TEXT"},
    // The live copy of the record this installation last agreed with the server on, as JSON: what "changed here"
    // and "changed there" are judged against.
    {"sync_entity_metadata", "synced_base_json", "TEXT"},
    // The copy agreed with the server this installation synced with before a reset: still a common ancestor where
    // the new server holds exactly that copy.
    {"sync_entity_metadata", "earlier_synced_base_json", "TEXT"},
};

void addAdditiveColumns(SQLiteDatabase& database)
{
    for (const auto& added : additiveColumns) {
        const auto present =
            database.scalarInt("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?;",
                               [&](SQLiteStatement& statement) { bindAll(statement, added.table, added.column); });
        if (present == 0) {
            database.execute("ALTER TABLE " + std::string(added.table) + " ADD COLUMN " + std::string(added.column) +
                             " " + std::string(added.definition) + ";");
        }
    }
}

void runAdditiveSchema(SQLiteDatabase& database)
{
    database.execute(additiveSchemaScript());
    addAdditiveColumns(database);
}

std::string_view productionCatalogAcceptanceScript()
{
    return sqlResource("sql/production_acceptance.sql");
}

void writeApplicationVersion(SQLiteDatabase& database, std::string_view applicationVersion)
{
    database.run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('application_version', ?);",
                 [&](SQLiteStatement& statement) { bindAll(statement, applicationVersion); });
}

// Column 0 of the first row as an integer (NULL as 0); none when no row comes back.
std::optional<std::int64_t> firstCount(SQLiteDatabase& database, std::string_view sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.int64(0); });
}

void installBaseline(SQLiteDatabase& database, std::string_view applicationVersion)
{
    // One write: on any failure the rollback leaves user_version 0 and no tables, so the next start installs again.
    database.transaction([&] {
        database.execute(BaselineSchema::installScript());
        database.recordMigration(baselineSchemaVersion, baselineMigrationName, applicationVersion);
        database.setSchemaVersion(baselineSchemaVersion);
        database.run("INSERT OR IGNORE INTO database_metadata (key, value) VALUES ('created_at', ?);",
                     [](SQLiteStatement& statement) { bindAll(statement, std::string_view(ISO8601::nowString())); });
        writeApplicationVersion(database, applicationVersion);
    });
}

} // namespace

void SQLiteDatabase::ensureSchema(std::string_view applicationVersion)
{
    auto access = exclusiveAccess();
    const auto version = schemaVersion();
    if (version == baselineSchemaVersion) {
        writeApplicationVersion(*this, applicationVersion);
        runAdditiveSchema(*this);
        return;
    }
    if (version == 0) {
        installBaseline(*this, applicationVersion);
        // Outside the install: should it fail, the next start takes the current-version branch and runs it again.
        runAdditiveSchema(*this);
        return;
    }
    if (isInstalledProductionCatalog(version)) {
        acceptInstalledProductionCatalog(applicationVersion);
        return;
    }
    throw AppError::database("unsupported-schema-version-" + std::to_string(version));
}

void SQLiteDatabase::recordMigration(std::int64_t version, std::string_view name, std::string_view applicationVersion)
{
    run("INSERT INTO schema_migrations (version, name, applied_at, application_version) VALUES (?, ?, ?, ?);",
        [&](SQLiteStatement& statement) {
            bindAll(statement, version, name, std::string_view(ISO8601::nowString()), applicationVersion);
        });
}

bool SQLiteDatabase::isInstalledProductionCatalog(std::int64_t userVersion)
{
    if (userVersion < lowestProductionCatalogVersion) {
        return false;
    }
    auto access = exclusiveAccess();
    const auto tables =
        firstCount(*this, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations';");
    if (tables != 1) {
        return false;
    }
    const auto marker =
        firstCount(*this, "SELECT 1 FROM schema_migrations WHERE name = 'catalog_pricing_build' LIMIT 1;");
    return marker == 1;
}

bool SQLiteDatabase::hasAcceptedInstalledSchema()
{
    auto access = exclusiveAccess();
    const auto version = schemaVersion();
    return version == baselineSchemaVersion || isInstalledProductionCatalog(version);
}

void SQLiteDatabase::acceptInstalledProductionCatalog(std::string_view applicationVersion)
{
    auto access = exclusiveAccess();
    const auto before = schemaVersion();
    writeApplicationVersion(*this, applicationVersion);
    execute(productionCatalogAcceptanceScript());
    runAdditiveSchema(*this);
    const auto after = schemaVersion();
    if (after != before) {
        throw AppError::database("production-schema-version-changed-" + std::to_string(before) + "-to-" +
                                 std::to_string(after));
    }
}

} // namespace tessavane

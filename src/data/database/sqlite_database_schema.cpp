#include "data/database/sqlite_database.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"

#include <array>

namespace tessavane::embedded {
std::optional<std::string_view> dataResource(std::string_view name);
} // namespace tessavane::embedded

namespace tessavane {
namespace {

constexpr std::int64_t baselineSchemaVersion = 8;
constexpr std::string_view baselineMigrationName = "v1_baseline";
constexpr std::int64_t lowestProductionCatalogVersion = 15;
// The record zone of the cloud sync; the only value placed into the baseline script.
constexpr std::string_view cloudZoneIdentifier = "TessavaneCollection";

// The baseline in two pieces: the first ends inside the sync_state seed row, where the zone identifier goes.
constexpr std::array<std::string_view, 8> baselineFirstPiece{
    "sql/baseline/01_catalog_tables.sql",
    "sql/baseline/02_core_tables.sql",
    "sql/baseline/03_seed_rows.sql",
    "sql/baseline/04_collection.sql",
    "sql/baseline/05_recognition.sql",
    "sql/baseline/06_pricing.sql",
    "sql/baseline/07_wishlists_and_activity.sql",
    "sql/baseline/08_sync.sql",
};
constexpr std::array<std::string_view, 4> baselineSecondPiece{
    "sql/baseline/09_audits_and_condition.sql",
    "sql/baseline/10_artwork_and_price_build.sql",
    "sql/baseline/11_evolution.sql",
    "sql/baseline/12_decks.sql",
};

std::string_view sqlResource(std::string_view name)
{
    const auto text = embedded::dataResource(name);
    if (!text) {
        throw AppError::database("missing-sql-resource-" + std::string(name));
    }
    return *text;
}

template <std::size_t Count> std::string joinedScripts(const std::array<std::string_view, Count>& names)
{
    std::string script;
    for (const auto name : names) {
        if (!script.empty()) {
            script += '\n';
        }
        script += sqlResource(name);
    }
    return script;
}

std::string_view withoutTrailingLineBreak(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Piece one, the zone identifier and piece two joined into the one text run at install time.
const std::string& baselineSchemaScript()
{
    static const std::string script = [] {
        const auto first = joinedScripts(baselineFirstPiece);
        return std::string(withoutTrailingLineBreak(first)) + std::string(cloudZoneIdentifier) +
               joinedScripts(baselineSecondPiece);
    }();
    return script;
}

std::string_view additiveSchemaScript()
{
    return sqlResource("sql/additive.sql");
}

std::string_view productionCatalogAcceptanceScript()
{
    return sqlResource("sql/production_acceptance.sql");
}

void writeApplicationVersion(SQLiteDatabase& database, std::string_view applicationVersion)
{
    database.run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('application_version', ?);",
                 [&](SQLiteStatement& statement) { statement.bind(applicationVersion, 1); });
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
        database.execute(baselineSchemaScript());
        database.recordMigration(baselineSchemaVersion, baselineMigrationName, applicationVersion);
        database.setSchemaVersion(baselineSchemaVersion);
        database.run("INSERT OR IGNORE INTO database_metadata (key, value) VALUES ('created_at', ?);",
                     [](SQLiteStatement& statement) { statement.bind(std::string_view(ISO8601::nowString()), 1); });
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
        execute(additiveSchemaScript());
        return;
    }
    if (version == 0) {
        installBaseline(*this, applicationVersion);
        // Outside the install: should it fail, the next start takes the current-version branch and runs it again.
        execute(additiveSchemaScript());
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
            statement.bind(version, 1);
            statement.bind(name, 2);
            statement.bind(std::string_view(ISO8601::nowString()), 3);
            statement.bind(applicationVersion, 4);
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
    execute(additiveSchemaScript());
    const auto after = schemaVersion();
    if (after != before) {
        throw AppError::database("production-schema-version-changed-" + std::to_string(before) + "-to-" +
                                 std::to_string(after));
    }
}

} // namespace tessavane

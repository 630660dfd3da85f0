/*
 * Works out the installed release from key/value rows, trying the projected release first and the
 * package's own release second. The package keys are trusted only after the database has been
 * recognised as a catalog package.
 */
#include "data/stores/catalog_distribution/catalog_identity_store.h"

#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "models/catalog_distribution/catalog_release_identifier.h"

namespace tessavane {

// Two kinds of absence meet here, no row and a row holding NULL; the final value_or folds both
// into an empty optional.
std::optional<std::string> CatalogIdentityStore::metadata(std::string_view key)
{
    return m_db
        .queryOne(
            "SELECT value FROM database_metadata WHERE key = ?;",
            [&](SQLiteStatement& statement) { bindAll(statement, key); },
            [](SQLiteStatement& row) { return row.text(0); })
        .value_or(std::nullopt);
}

InstalledCatalogIdentity CatalogIdentityStore::installedCatalogIdentity()
{
    const auto projected = metadata(CatalogMetadataKey::installedRelease);
    // A projected value that is no valid release identifier is treated like a missing one, so the
    // package check below still gets its turn.
    if (projected && CatalogReleaseIdentifier::isValid(*projected)) {
        const auto version = metadata(CatalogMetadataKey::installedSchemaVersion);
        return {InstalledCatalogIdentity::parseSchemaVersion(version), projected};
    }
    if (!isVellorCatalogPackage()) {
        return {};
    }
    const auto release = metadata(CatalogMetadataKey::packageRelease);
    if (!release || !CatalogReleaseIdentifier::isValid(*release)) {
        return {};
    }
    const auto version = metadata(CatalogMetadataKey::packageSchemaVersion);
    return {InstalledCatalogIdentity::parseSchemaVersion(version), release};
}

bool CatalogIdentityStore::isVellorCatalogPackage()
{
    if (metadata(CatalogMetadataKey::packageCatalogID) == CatalogPackageIdentity::catalogID) {
        return true;
    }
    if (metadata(CatalogMetadataKey::packageSchemaName) == CatalogPackageIdentity::schemaName) {
        return true;
    }
    // Only the migration query is guarded; errors from the two metadata reads above reach the
    // caller.
    try {
        const auto marker =
            m_db.queryOne("SELECT 1 FROM schema_migrations WHERE name = 'catalog_pricing_build' LIMIT 1;", {},
                          [](SQLiteStatement& row) { return row.optionalInt64(0); });
        return marker && *marker == 1;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tessavane

/*
 * Prepares a database for shipping as a catalog package: one call trades durability for build
 * speed, the other writes the identity by which the package is recognised.
 */
#include "data/stores/catalog_distribution/catalog_package_build_store.h"

#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "models/catalog_distribution/installed_catalog_identity.h"

#include <string>

namespace tessavane {

void CatalogPackageBuildStore::relaxDurabilityForBuild()
{
    m_db.execute("PRAGMA synchronous = OFF;");
}

void CatalogPackageBuildStore::stampPackageIdentity(std::string_view release)
{
    // Kept in a local because the list below holds only a view of this text, which must stay alive
    // until the inserts have run.
    const auto version = std::to_string(CatalogPackageIdentity::supportedSchemaVersion);
    // One transaction covers the metadata rows and the user version, so a failure part-way does
    // not leave a half-stamped package.
    m_db.transaction([&] {
        for (const auto& [key, value] : {
                 std::pair{CatalogMetadataKey::packageSchemaVersion, std::string_view(version)},
                 std::pair{CatalogMetadataKey::packageSchemaName, CatalogPackageIdentity::schemaName},
                 std::pair{CatalogMetadataKey::packageCatalogID, CatalogPackageIdentity::catalogID},
                 std::pair{CatalogMetadataKey::packageRelease, release},
             }) {
            m_db.run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES (?, ?);",
                     [&](SQLiteStatement& statement) { bindAll(statement, key, value); });
        }
        m_db.setSchemaVersion(CatalogPackageIdentity::supportedSchemaVersion);
    });
}

} // namespace tessavane

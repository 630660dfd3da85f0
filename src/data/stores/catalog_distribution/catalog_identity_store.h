#pragma once

#include "models/catalog_distribution/installed_catalog_identity.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class SQLiteDatabase;

// Which catalog release a database holds: the main database after a projection, or a catalog package itself.
class CatalogIdentityStore {
public:
    explicit CatalogIdentityStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // The projected release ("vellor_catalog_release" with its schema version) when it is a release identifier;
    // otherwise, for a database marked as a catalog package, its own "release" and "schema_version"; otherwise
    // both fields absent. Throws the database errors of its metadata reads (a missing metadata table included).
    InstalledCatalogIdentity installedCatalogIdentity();

    // Marked by "catalog_id" or "schema_name", or recording the migration "catalog_pricing_build" (a failure of
    // that last query, such as a missing table, answers false).
    bool isVellorCatalogPackage();

    // The value under a key of `database_metadata`; throws when the table is missing.
    std::optional<std::string> metadata(std::string_view key);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane

#pragma once

#include <filesystem>
#include <string_view>

namespace tessavane {

class SQLiteDatabase;

// Turns a schema-installed database holding only catalog rows into the database a catalog package carries.
class CatalogPackageBuildStore {
public:
    explicit CatalogPackageBuildStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // For a database that is thrown away when the build does not finish: commits skip the disk flushes.
    void relaxDurabilityForBuild();
    // The package identity the validator checks: the user version 1 and the metadata "schema_version",
    // "schema_name", "catalog_id" and "release".
    void stampPackageIdentity(std::string_view release);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane

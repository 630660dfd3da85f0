#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The structure and content checks run on a downloaded catalog database before it may be installed.
class CatalogPackageStore {
public:
    struct SmokeCounts {
        std::int64_t cards = 0;
        std::int64_t fullTextRows = 0;
        // Cards whose set_id names no row of sets.
        std::int64_t orphanCards = 0;
    };

    explicit CatalogPackageStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // Names of the schema rows whose type is neither exactly "table" nor exactly "index": triggers and views,
    // however the letter case of their type is written (SQLite builds them all the same), which no catalog we
    // accept holds. Names compare without letter case here and below, as SQLite resolves them. `schema` is the name
    // of an attached database ("main" by default), one of the program's own, never outside text.
    std::vector<std::string> otherSchemaObjectNames(std::string_view schema = "main");
    // Tables (not views) of that name.
    std::int64_t tableCount(std::string_view name);
    // Schema objects of any kind of that name.
    std::int64_t schemaObjectCount(std::string_view name);
    // True when the table of that name is recorded as "CREATE VIRTUAL TABLE <name> USING fts5(...)".
    bool isFullTextTable(std::string_view name);
    // Indexes of that name on that table.
    std::int64_t indexCount(std::string_view name, std::string_view table);
    SmokeCounts smokeCounts();

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane

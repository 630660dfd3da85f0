#pragma once

#include <cstdint>
#include <set>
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

    // Names of the schema's triggers and views, which no catalog we accept holds.
    std::vector<std::string> triggerAndViewNames();
    // Tables (not views) of that name.
    std::int64_t tableCount(std::string_view name);
    // Schema objects of any kind of that name.
    std::int64_t schemaObjectCount(std::string_view name);
    // Every index name; a NULL name reads as the empty text.
    std::set<std::string> indexNames();
    SmokeCounts smokeCounts();

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane

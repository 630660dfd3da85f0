#pragma once

#include "data/database/sqlite_database.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {

// The prepared statements of one catalog write, kept by their text and reused for every card of a batch, so a
// batch prepares each statement once. Holds the connection for its lifetime; drop it before the transaction ends.
class CatalogIngestStatements {
public:
    explicit CatalogIngestStatements(SQLiteDatabase& database);
    CatalogIngestStatements(const CatalogIngestStatements&) = delete;
    CatalogIngestStatements& operator=(const CatalogIngestStatements&) = delete;

    SQLiteDatabase& database() { return m_db; }

    // Runs the statement to its end; returns the number of rows it changed.
    std::int64_t run(std::string_view sql, const SQLiteBinder& bind = {});

    template <typename Map>
    auto queryOne(std::string_view sql, const SQLiteBinder& bind, Map&& map)
        -> std::optional<std::invoke_result_t<Map&, SQLiteStatement&>>;

    // True the first time a key is seen: an insert-or-ignore of a shared row (rarity, artist, energy type) need
    // not run again for the next card of the batch.
    bool isFirstWrite(const std::string& rowKey) { return m_writtenKeys.insert(rowKey).second; }

private:
    // The statement for this text, reset with its parameters cleared.
    SQLiteStatement& statement(std::string_view sql);
    void reset(SQLiteStatement& statement);

    SQLiteDatabase& m_db;
    std::unique_lock<std::recursive_mutex> m_lock;
    std::unordered_map<std::string, std::unique_ptr<SQLiteStatement>> m_statements;
    std::unordered_set<std::string> m_writtenKeys;
};

template <typename Map>
auto CatalogIngestStatements::queryOne(std::string_view sql, const SQLiteBinder& bind, Map&& map)
    -> std::optional<std::invoke_result_t<Map&, SQLiteStatement&>>
{
    auto& prepared = statement(sql);
    if (bind) {
        bind(prepared);
    }
    std::optional<std::invoke_result_t<Map&, SQLiteStatement&>> result;
    try {
        if (prepared.step()) {
            result = map(prepared);
        }
    } catch (...) {
        reset(prepared);
        throw;
    }
    reset(prepared);
    return result;
}

} // namespace tessavane

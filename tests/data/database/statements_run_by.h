/*
 * Records the SQL a connection runs by installing a SQLite trace callback around a piece of work,
 * keeping texts in order of first start.
 */
#pragma once

#include "data/database/sqlite_database.h"

#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tessavane::testing {

// The statements the connection starts while `work` runs, each text once.
inline std::vector<std::string> statementsRunBy(SQLiteDatabase& db, const std::function<void()>& work)
{
    std::vector<std::string> texts;
    // This helper statement is prepared before the trace is installed, so it is not recorded.
    sqlite3* connection = sqlite3_db_handle(db.prepare("SELECT 1;").handle());
    sqlite3_trace_v2(
        connection, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            auto& found = *static_cast<std::vector<std::string>*>(context);
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (sql && std::find(found.begin(), found.end(), sql) == found.end()) {
                found.emplace_back(sql);
            }
            return 0;
        },
        &texts);
    work();
    // The callback points at the local `texts`, so it is removed before returning.
    sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    return texts;
}

} // namespace tessavane::testing

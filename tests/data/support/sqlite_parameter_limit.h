#pragma once

#include "data/database/sqlite_database.h"

#include <sqlite3.h>

namespace tessavane::testing {

// SQLite's own default for the number of parameters one statement takes. Some builds of the library raise it
// (250,000 on Debian); lowering the open connection to the default makes tests hold wherever the library comes from.
constexpr int defaultSQLiteParameterLimit = 32'766;

inline void limitStatementParameters(SQLiteDatabase& database, int limit = defaultSQLiteParameterLimit)
{
    const auto statement = database.prepare("SELECT 1;");
    sqlite3_limit(sqlite3_db_handle(statement.handle()), SQLITE_LIMIT_VARIABLE_NUMBER, limit);
}

// "?, ?, ?..." with `count` parameters, as a list of positional parameters is written.
inline std::string positionalList(std::size_t count)
{
    std::string list;
    for (std::size_t index = 0; index < count; ++index) {
        list += index == 0 ? "?" : ", ?";
    }
    return list;
}

} // namespace tessavane::testing

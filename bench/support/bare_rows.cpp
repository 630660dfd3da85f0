#include "bare_rows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace tessavane::bench {

std::int64_t readEveryRowAsText(sqlite3_stmt* statement)
{
    std::int64_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

} // namespace tessavane::bench

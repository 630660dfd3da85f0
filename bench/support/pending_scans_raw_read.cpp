/*
 * Steps through the unfinished scans, newest first and at most 10,000, on the connection the given
 * database already holds, and returns how many rows it saw.
 */
#include "pending_scans_raw_read.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace tessavane::bench {

std::size_t pendingScansRawRead(SQLiteDatabase& database)
{
    static const std::string sql =
        "SELECT sc.*, (SELECT COUNT(*) FROM scan_candidates c WHERE c.scan_id = sc.id) FROM scan_history sc "
        "WHERE sc.recognition_status NOT IN ('confirmed', 'cancelled') ORDER BY sc.created_at DESC LIMIT 10000;";
    // Prepared only to reach the connection: SQLite can name the handle a statement belongs to,
    // and that handle stays the database's own.
    auto probe = database.prepare("SELECT 1;");
    sqlite3* connection = sqlite3_db_handle(probe.handle());
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    std::size_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // Without this the compiler could drop the unused result.
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

} // namespace tessavane::bench

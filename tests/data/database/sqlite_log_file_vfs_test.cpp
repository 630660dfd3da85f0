/*
 * Writes through one SQLiteDatabase connection while a second, read-only connection reads the same
 * file, comparing the two after each commit. The reader goes through SQLite's built-in file layer,
 * so both sides agree only if the log and its index are valid SQLite. Both connections stay open
 * throughout, so the reader has to follow a log that grows under it.
 */
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_log_file_vfs.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace tessavane {
namespace {

// Reads through SQLite's own file layer, so the log must be in SQLite's format to the byte.
class PlainReader {
public:
    explicit PlainReader(const std::filesystem::path& path)
    {
        // Naming "unix" bypasses the process default, which the test below asserts is the log VFS;
        // with a null name both sides would share the code under test.
        sqlite3_open_v2(path.c_str(), &m_handle, SQLITE_OPEN_READONLY, "unix");
    }
    ~PlainReader() { sqlite3_close_v2(m_handle); }
    PlainReader(const PlainReader&) = delete;
    PlainReader& operator=(const PlainReader&) = delete;

    std::string text(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string result = "no result";
        if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* value = sqlite3_column_text(statement, 0);
            // Copied before the finalize below, which frees the column's memory.
            result = value ? reinterpret_cast<const char*>(value) : "";
        } else {
            // The error text becomes the result, so a failed comparison prints SQLite's own
            // reason.
            result = sqlite3_errmsg(m_handle);
        }
        // Finalizing also ends the read transaction; a statement left open would pin its snapshot
        // and hide later commits.
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_handle = nullptr;
};

TEST(SQLiteLogFileVFSTest, ItsLogIsReadByAPlainConnectionWhileTheWriterKeepsItOpen)
{
    const testing::TemporaryDirectory folder;
    const auto path = folder / "log.sqlite";
    SQLiteDatabase database(path);
    database.open();
    ASSERT_TRUE(SQLiteLogFileVFS::install());
    ASSERT_STREQ(sqlite3_vfs_find(nullptr)->zName, "tessavane-log-file");
    database.execute("CREATE TABLE rows (id INTEGER PRIMARY KEY, label TEXT NOT NULL, body BLOB NOT NULL);");
    database.execute("CREATE INDEX rows_label ON rows (label);");
    const auto insert = [&](int row) {
        database.run("INSERT INTO rows (label, body) VALUES (?, randomblob(?));", [&](SQLiteStatement& s) {
            s.bind("row-" + std::to_string(row), 1);
            s.bind(std::int64_t{100 + row * 7}, 2);
        });
    };
    PlainReader reader(path);
    // Commits of one page up to several megabytes, all well under the log length that starts a checkpoint, so the
    // rows stay in the log; each must be readable the moment it returns.
    int rows = 0;
    for (const int commitRows : {1, 1, 40, 1, 400, 3, 1'500, 1}) {
        database.transaction([&] {
            for (int row = 0; row < commitRows; ++row) {
                insert(rows++);
            }
        });
        EXPECT_EQ(reader.text("SELECT COUNT(*) FROM rows;"), std::to_string(rows))
            << "after a commit of " << commitRows;
    }
    ASSERT_GT(std::filesystem::file_size(folder / "log.sqlite-wal"), 8'000'000u);

    EXPECT_EQ(reader.text("PRAGMA integrity_check;"), "ok");
    // The commits add up to 1,947 rows, so the bodies total 100 * 1,947 + 7 * 1,894,431 =
    // 13,455,717 bytes.
    const auto bodyBytes = 100 * rows + 7 * ((rows - 1) * rows / 2);
    EXPECT_EQ(reader.text("SELECT COUNT(*) || ',' || SUM(length(body)) FROM rows;"),
              std::to_string(rows) + "," + std::to_string(bodyBytes));
}

} // namespace
} // namespace tessavane

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_wal_checkpointer.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace tessavane {
namespace {

// Fills the log without letting SQLite checkpoint on its own, so only the checkpointer moves pages into the file.
void writeRowsToTheLogOnly(SQLiteDatabase& database)
{
    database.execute("PRAGMA wal_autocheckpoint = 0;");
    database.execute("CREATE TABLE pages (body BLOB);");
    database.transaction([&] {
        for (int row = 0; row < 500; ++row) {
            database.run("INSERT INTO pages VALUES (zeroblob(4000));");
        }
    });
}

TEST(SQLiteWALCheckpointerTest, CopiesTheLogIntoTheFileOffTheCallersThread)
{
    const testing::TemporaryDirectory folder;
    const auto path = folder / "collection.sqlite";
    SQLiteDatabase database(path);
    database.open();
    writeRowsToTheLogOnly(database);
    const auto sizeBefore = std::filesystem::file_size(path);

    SQLiteWALCheckpointer checkpointer(path);
    checkpointer.requestCheckpoint();
    checkpointer.waitUntilIdle();

    EXPECT_EQ(checkpointer.completedCheckpoints(), 1);
    EXPECT_GT(std::filesystem::file_size(path), sizeBefore + 1'000'000);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM pages;"), 500);
}

TEST(SQLiteWALCheckpointerTest, ClosingWithARequestPendingKeepsEveryRow)
{
    const testing::TemporaryDirectory folder;
    const auto path = folder / "collection.sqlite";
    {
        SQLiteDatabase database(path);
        database.open();
        writeRowsToTheLogOnly(database);
        SQLiteWALCheckpointer checkpointer(path);
        checkpointer.requestCheckpoint();
    }
    SQLiteDatabase reopened(path);
    reopened.open();
    EXPECT_EQ(reopened.scalarInt("SELECT COUNT(*) FROM pages;"), 500);
    EXPECT_EQ(reopened.integrityCheck(), "ok");
}

// One commit that takes the log past the mark where a lagging thread's work is done on the writer: the thread was idle,
// so the commit hands the log to it instead of copying it before returning. Small pages keep the log at 32 MB.
TEST(SQLiteWALCheckpointerTest, OneLargeCommitFindingTheThreadIdleLeavesTheCopyingToIt)
{
    const testing::TemporaryDirectory folder;
    const auto path = folder / "collection.sqlite";
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA page_size = 512; PRAGMA journal_mode = WAL; CREATE TABLE pages (body BLOB);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        const auto checkpointer = SQLiteWALCheckpointer::takeOver(writer, path);
        const int rows = 8 * SQLiteWALCheckpointer::checkpointPages + 1'000;
        const auto fill = "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          std::to_string(rows) + ") INSERT INTO pages SELECT zeroblob(400) FROM n; COMMIT;";
        ASSERT_EQ(sqlite3_exec(writer, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        checkpointer->waitUntilIdle();

        EXPECT_EQ(checkpointer->completedCheckpoints(), 1);
        EXPECT_GT(std::filesystem::file_size(path), std::uintmax_t{400} * rows);
    }
    sqlite3_close_v2(writer);
}

} // namespace
} // namespace tessavane

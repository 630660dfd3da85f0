#include "data/database/sqlite_database.h"
#include "data/database/sqlite_wal_checkpointer.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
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

} // namespace
} // namespace tessavane

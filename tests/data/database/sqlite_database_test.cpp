#include "data/database/sqlite_database.h"
#include "foundation/errors/app_error.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, payload BLOB);");
    }

    std::int64_t itemCount() { return database.scalarInt("SELECT COUNT(*) FROM items;"); }

    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "nested" / "test.sqlite"};
};

TEST_F(SQLiteDatabaseTest, OpenCreatesParentFolderAndIsIdempotent)
{
    EXPECT_TRUE(std::filesystem::exists(folder / "nested" / "test.sqlite"));
    const auto before = database.currentSQLOperationCount();
    database.open();
    database.openReadOnly();
    EXPECT_EQ(database.currentSQLOperationCount(), before);
    EXPECT_EQ(database.scalarInt("PRAGMA foreign_keys;"), 1);
}

TEST_F(SQLiteDatabaseTest, CallsWhileClosedThrowAndStillCount)
{
    database.close();
    database.resetSQLOperationCount();
    EXPECT_THROW(database.execute("SELECT 1;"), AppError);
    try {
        database.prepare("SELECT 1;");
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::database("Database is not open"));
    }
    EXPECT_EQ(database.currentSQLOperationCount(), 2);
}

TEST_F(SQLiteDatabaseTest, PrepareOfEmptyTextReportsPrepareFailure)
{
    try {
        database.prepare("-- only a comment");
        FAIL();
    } catch (const SQLiteError& error) {
        EXPECT_EQ(error.operation, "prepare");
        EXPECT_EQ(error.sql, "-- only a comment");
        EXPECT_EQ(error.code, 0);
    }
}

TEST_F(SQLiteDatabaseTest, ScalarIntGivesZeroForNoRowAndNull)
{
    EXPECT_EQ(database.scalarInt("SELECT id FROM items WHERE id = 99;"), 0);
    EXPECT_EQ(database.scalarInt("SELECT NULL;"), 0);
}

TEST_F(SQLiteDatabaseTest, NestedTransactionJoinsAndInnerFailureRollsBackEverything)
{
    EXPECT_THROW(database.transaction([&] {
        database.run("INSERT INTO items (name) VALUES ('outer');");
        database.transaction([&] {
            database.run("INSERT INTO items (name) VALUES ('inner');");
            throw std::runtime_error("inner failed");
        });
    }),
                 std::runtime_error);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(database.transactionDepth(), 0);

    const auto value = database.transaction([&] {
        database.run("INSERT INTO items (name) VALUES ('a');");
        return database.transaction([&] { return 42; });
    });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(itemCount(), 1);
}

TEST_F(SQLiteDatabaseTest, FailingCommitIsTheErrorThrown)
{
    database.execute("CREATE TABLE parents (id INTEGER PRIMARY KEY);"
                     "CREATE TABLE children (parent_id INTEGER REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED);");
    try {
        database.transaction([&] { database.run("INSERT INTO children VALUES (7);"); });
        FAIL();
    } catch (const SQLiteError& error) {
        EXPECT_EQ(error.code, 19); // constraint failure at COMMIT
    }
    EXPECT_EQ(database.transactionDepth(), 0);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM children;"), 0);
}

TEST_F(SQLiteDatabaseTest, BlobsAndTextFollowTheirNullRules)
{
    database.run("INSERT INTO items (id, name, payload) VALUES (1, ?, ?);", [](SQLiteStatement& statement) {
        statement.bind(std::string_view("before\0after", 12), 1);
        statement.bind(Blob{}, 2);
    });
    database.run("INSERT INTO items (id, name, payload) VALUES (2, ?, ?);", [](SQLiteStatement& statement) {
        statement.bind(std::optional<std::string>(), 1);
        statement.bind(std::optional<Blob>(), 2);
    });
    const auto rows = database.query("SELECT name, payload FROM items ORDER BY id;", {}, [](SQLiteStatement& row) {
        return std::make_tuple(row.text(0), row.data(1), row.string(0));
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<0>(rows[0]), "before");
    ASSERT_TRUE(std::get<1>(rows[0]).has_value());
    EXPECT_TRUE(std::get<1>(rows[0])->empty());
    EXPECT_FALSE(std::get<0>(rows[1]).has_value());
    EXPECT_FALSE(std::get<1>(rows[1]).has_value());
    EXPECT_EQ(std::get<2>(rows[1]), "");
}

TEST_F(SQLiteDatabaseTest, IntegrityAndForeignKeyChecks)
{
    EXPECT_EQ(database.integrityCheck(), "ok");
    EXPECT_EQ(database.foreignKeyViolationCount(), 0);
}

TEST_F(SQLiteDatabaseTest, ReplaceFileSwapsContentAndKeepsSource)
{
    const auto sourcePath = folder / "source.sqlite";
    {
        SQLiteDatabase source(sourcePath);
        source.open();
        source.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, payload BLOB);"
                       "INSERT INTO items (name) VALUES ('restored');");
        source.checkpointWAL();
    }
    database.run("INSERT INTO items (name) VALUES ('live');");
    database.replaceFile(sourcePath);
    EXPECT_TRUE(std::filesystem::exists(sourcePath));
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'restored';"), 1);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'live';"), 0);
}

TEST_F(SQLiteDatabaseTest, FailedReplaceLeavesLiveDatabaseWhole)
{
    database.run("INSERT INTO items (name) VALUES ('live');");
    EXPECT_THROW(database.replaceFile(folder / "missing.sqlite"), std::filesystem::filesystem_error);
    EXPECT_TRUE(database.isConnectionOpen());
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'live';"), 1);
}

TEST(SQLiteErrorTest, DescriptionsFollowTheirFormats)
{
    const SQLiteError withOperation(1, 1, "no such table: x", "SELECT * FROM x", "prepare");
    EXPECT_EQ(withOperation.errorDescription(), "prepare: no such table: x (code 1)");
    const SQLiteError executeFailure(1, 1, "syntax error", std::nullopt, std::nullopt);
    EXPECT_EQ(executeFailure.errorDescription(), "syntax error (code 1)");
    EXPECT_EQ(executeFailure.diagnosticDescription(),
              "SQLite error\nOperation: unknown\nCode: 1\nExtended: 1\nMessage: syntax error");

    const std::string exact(400, 'a');
    EXPECT_TRUE(SQLiteError(1, 1, "m", exact, "step").diagnosticDescription().ends_with("\nSQL: " + exact));
    const std::string longer(401, 'a');
    const auto cut = SQLiteError(1, 1, "m", longer, "step").diagnosticDescription();
    EXPECT_TRUE(cut.ends_with("SQL: " + exact + "\u2026"));
    EXPECT_EQ(SQLiteError(1, 1, "m", std::string(), "step").diagnosticDescription().find("SQL:"), std::string::npos);
}

} // namespace
} // namespace tessavane

/*
 * Tests statement reuse from two sides: through SQLiteDatabase, where running the same SQL text
 * again should reuse its prepared statement, and on SQLiteStatementCache alone over an in-memory
 * connection. In the cache, acquire lends an idle statement or returns null; after a null the
 * caller prepares its own and, if allowed, hands it over with keep. A statement is on loan from
 * then until release. Lent statements count towards the size but stay put, so the cache can exceed
 * its capacity until they come back.
 */
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_statement_cache.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessavane {
namespace {

class SQLiteStatementReuseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
                         "INSERT INTO items (id, name) VALUES (1, 'one'), (2, 'two'), (3, 'three');");
    }

    std::optional<std::string> nameOf(std::int64_t id)
    {
        // The lookup yields an optional inside an optional; flattening them makes a missing row
        // and a null name both come back as nullopt.
        return database
            .queryOne(
                nameSQL, [&](SQLiteStatement& s) { s.bind(id, 1); }, [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    // One shared text, so every lookup competes for the same cached statement.
    static constexpr const char* nameSQL = "SELECT name FROM items WHERE id = ?;";
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "reuse.sqlite"};
};

TEST_F(SQLiteStatementReuseTest, AReusedStatementStartsOverWithNothingBound)
{
    sqlite3_stmt* first = nullptr;
    {
        auto statement = database.prepare("SELECT ?, name FROM items ORDER BY id;");
        first = statement.handle();
        // Left bound and stopped on the first of three rows, so the next user would notice either
        // leftover.
        statement.bind("left bound", 1);
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.string(1), "one");
    }
    auto again = database.prepare("SELECT ?, name FROM items ORDER BY id;");
    // The same handle proves reuse; a fresh statement would pass the checks below trivially.
    // SQLite's reset rewinds a statement but keeps its bindings, so those have to be cleared
    // separately.
    EXPECT_EQ(again.handle(), first);
    ASSERT_TRUE(again.step());
    EXPECT_TRUE(again.isNull(0));
    EXPECT_EQ(again.string(1), "one");
}

TEST_F(SQLiteStatementReuseTest, ReusedStatementsGiveEachCallItsOwnResult)
{
    EXPECT_EQ(nameOf(2), "two");
    EXPECT_EQ(nameOf(3), "three");
    EXPECT_EQ(nameOf(9), std::nullopt);
    database.run("UPDATE items SET name = 'deux' WHERE id = 2;");
    EXPECT_EQ(nameOf(2), "deux");
}

TEST_F(SQLiteStatementReuseTest, AFailedStepLeavesTheStatementUsable)
{
    const auto insert = [&](std::int64_t id) {
        database.run("INSERT INTO items (id, name) VALUES (?, 'new');", [&](SQLiteStatement& s) { s.bind(id, 1); });
    };
    // Id 1 is taken, so the step fails on the primary key. SQLite's reset reports that error a
    // second time, and it must not reach the next insert, which runs the same text.
    EXPECT_THROW(insert(1), SQLiteError);
    insert(4);
    EXPECT_EQ(nameOf(4), "new");
}

TEST_F(SQLiteStatementReuseTest, ASecondHolderOfTheSameTextGetsItsOwnStatement)
{
    // The inner lookups run while the outer query's statement is still stepping through its rows.
    const auto pairs = database.query("SELECT id FROM items ORDER BY id;", {}, [&](SQLiteStatement& row) {
        const auto id = row.int64(0);
        // Same text as the outer query. Sharing its handle would rewind the outer loop, so the
        // inner query needs a statement of its own and must count all 3 rows each time.
        const auto inner = database.query("SELECT id FROM items ORDER BY id;", {},
                                          [](SQLiteStatement& innerRow) { return innerRow.int64(0); });
        return std::make_pair(nameOf(id).value_or(""), inner.size());
    });
    const std::vector<std::pair<std::string, std::size_t>> expected{{"one", 3}, {"two", 3}, {"three", 3}};
    EXPECT_EQ(pairs, expected);

    auto held = database.prepare(nameSQL);
    auto second = database.prepare(nameSQL);
    EXPECT_NE(held.handle(), second.handle());
    // Different ids are bound before either statement steps, so shared bindings would give both
    // the same name.
    held.bind(std::int64_t{1}, 1);
    second.bind(std::int64_t{2}, 1);
    ASSERT_TRUE(held.step());
    ASSERT_TRUE(second.step());
    EXPECT_EQ(held.string(0), "one");
    EXPECT_EQ(second.string(0), "two");
}

TEST_F(SQLiteStatementReuseTest, ReopeningOrReplacingTheFileUsesNoStaleStatement)
{
    EXPECT_EQ(nameOf(1), "one");
    // A prepared statement belongs to its connection, so one kept across the close would be
    // unusable after the reopen.
    database.close();
    database.open();
    database.run("UPDATE items SET name = 'uno' WHERE id = 1;");
    EXPECT_EQ(nameOf(1), "uno");

    const auto sourcePath = folder / "source.sqlite";
    {
        // The inner scope closes the source connection before its file is handed to replaceFile.
        SQLiteDatabase source(sourcePath);
        source.open();
        source.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
                       "INSERT INTO items (id, name) VALUES (1, 'restored');");
        source.setSchemaVersion(8);
        // Moves the rows from the write-ahead log into the main file, the one whose path is passed
        // on.
        source.checkpointWAL();
    }
    database.replaceFile(sourcePath);
    // Same text as before the swap; only a statement prepared on the new file can find "restored"
    // and miss id 2.
    EXPECT_EQ(nameOf(1), "restored");
    EXPECT_EQ(nameOf(2), std::nullopt);
}

TEST_F(SQLiteStatementReuseTest, AReusedStatementFollowsASchemaChange)
{
    const auto columnCount = [&] {
        auto statement = database.prepare("SELECT * FROM items;");
        return statement.columnCount();
    };
    EXPECT_EQ(columnCount(), 2);
    database.execute("ALTER TABLE items ADD COLUMN note TEXT;");
    {
        auto statement = database.prepare("SELECT * FROM items;");
        // SQLite recompiles a statement after a schema change when it is stepped, so the new
        // column is counted only after this step.
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.columnCount(), 3);
    }

    database.execute("DROP TABLE items; CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
                     "INSERT INTO items (id, name) VALUES (7, 'seven');");
    EXPECT_EQ(nameOf(1), std::nullopt);
    EXPECT_EQ(nameOf(7), "seven");
}

class SQLiteStatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &connection), SQLITE_OK); }
    void TearDown() override
    {
        // The cache has to go first: sqlite3_close refuses with SQLITE_BUSY while a statement is
        // unfinalized, which is how a leak shows up here.
        cache.reset();
        EXPECT_EQ(sqlite3_close(connection), SQLITE_OK) << "a statement was left unfinalized";
    }

    // Follows the path of a miss: acquire finds nothing, the caller prepares, keep takes the
    // statement over. The handle returned is still on loan, so the test must release it.
    sqlite3_stmt* prepareKept(const std::string& sql)
    {
        const auto lookup = cache->acquire(sql);
        EXPECT_EQ(lookup.handle, nullptr);
        EXPECT_TRUE(lookup.mayKeep);
        sqlite3_stmt* handle = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection, sql.c_str(), -1, &handle, nullptr), SQLITE_OK);
        cache->keep(sql, handle);
        return handle;
    }

    sqlite3* connection = nullptr;
    // A capacity of two lets a third statement force an eviction.
    std::unique_ptr<SQLiteStatementCache> cache = std::make_unique<SQLiteStatementCache>(2);
};

TEST_F(SQLiteStatementCacheTest, KeepsTheMostRecentlyUsedIdleStatementsUpToItsCapacity)
{
    const auto one = prepareKept("SELECT 1;");
    const auto two = prepareKept("SELECT 2;");
    cache->release(one);
    cache->release(two);
    // Using "SELECT 1" again makes "SELECT 2" the least recently used.
    ASSERT_EQ(cache->acquire("SELECT 1;").handle, one);
    cache->release(one);
    const auto three = prepareKept("SELECT 3;");
    cache->release(three);
    EXPECT_EQ(cache->size(), 2U);
    // A miss lends nothing and needs no release; the two hits after it do.
    EXPECT_EQ(cache->acquire("SELECT 2;").handle, nullptr);
    EXPECT_EQ(cache->acquire("SELECT 1;").handle, one);
    EXPECT_EQ(cache->acquire("SELECT 3;").handle, three);
    cache->release(one);
    cache->release(three);
}

TEST_F(SQLiteStatementCacheTest, LentStatementsAreNeverEvictedAndAClearedOneIsFinalizedOnReturn)
{
    const auto one = prepareKept("SELECT 1;");
    const auto two = prepareKept("SELECT 2;");
    const auto three = prepareKept("SELECT 3;");
    // All three are on loan, so the cache holds one more than its capacity of two.
    EXPECT_EQ(cache->size(), 3U);
    // This text already has an entry, on loan, so a second caller may prepare its own statement
    // but not hand it over.
    EXPECT_FALSE(cache->acquire("SELECT 1;").mayKeep);
    // The only idle statement while the cache is over capacity, so it is evicted at once although
    // it was used last.
    cache->release(three);
    EXPECT_EQ(cache->size(), 2U);
    cache->clear();
    // Clearing forgets the lent statements too, but their handles stay valid until they are
    // released.
    EXPECT_EQ(cache->size(), 0U);
    // Handed back after the clear: finalized, so the connection closes cleanly in TearDown.
    cache->release(one);
    cache->release(two);
    EXPECT_EQ(cache->acquire("SELECT 1;").handle, nullptr);
}

} // namespace
} // namespace tessavane

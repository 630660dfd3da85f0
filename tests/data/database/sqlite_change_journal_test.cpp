/*
 * Tests how the database reports which keys changed in watched tables since a mark. A test takes a
 * mark, writes, and asks changedKeysSince for the difference. The answer has two forms that must
 * not be mixed up: an empty map means that nothing watched has changed, while nullopt means that
 * the changes cannot be told. The fixture watches copies and prices by their owner column; owners
 * and groups start unwatched.
 */
#include "data/database/sqlite_change_journal.h"
#include "data/database/sqlite_database.h"
#include "support/test_environment.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace tessavane {
namespace {

using Keys = SQLiteChangeJournal::ChangedKeys;

class SQLiteChangeJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        // copies loses rows by cascade when an owner goes, and prices has no rowid, so both kinds
        // of change are covered by the watches below.
        database.execute("CREATE TABLE owners (id TEXT PRIMARY KEY);"
                         "CREATE TABLE copies (id TEXT PRIMARY KEY, owner TEXT REFERENCES owners (id) ON DELETE "
                         "CASCADE);"
                         "CREATE TABLE prices (owner TEXT, market TEXT, PRIMARY KEY (owner, market)) WITHOUT ROWID;"
                         "CREATE TABLE groups (name TEXT);"
                         "INSERT INTO owners VALUES ('a'), ('b'), ('c');");
        database.watchChanges("copies", "owner");
        database.watchChanges("prices", "owner");
    }

    SQLiteDatabase::ChangeMark mark() { return database.changeMark().value(); }

    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "journal.sqlite"};
};

TEST_F(SQLiteChangeJournalTest, EachChangedRowNamesItsKeyBeforeAndAfterTheChange)
{
    const auto start = mark();
    database.execute("INSERT INTO copies VALUES ('1', 'a'), ('2', 'b');");
    EXPECT_EQ(database.changedKeysSince(start), (Keys{{"copies", {"a", "b"}}}));

    struct Case {
        const char* sql;
        Keys changed;
    };
    // The cases build on each other. Copies 1 and 2 start with owners a and b. Copy 1 moves to c,
    // then copy 2 is replaced and moves from b to a. Deleting owner c therefore removes copy 1 by
    // cascade, and the last delete finds only copy 2 under a. The final case changes an unwatched
    // table and a temporary one, so its answer is empty.
    const Case cases[] = {
        {"UPDATE copies SET owner = 'c' WHERE id = '1';", {{"copies", {"a", "c"}}}},
        {"INSERT OR REPLACE INTO copies VALUES ('2', 'a');", {{"copies", {"a", "b"}}}},
        {"INSERT INTO prices VALUES ('b', 'x'); UPDATE prices SET owner = 'c';", {{"prices", {"b", "c"}}}},
        // A key holding a NUL is its own, not the text before the NUL.
        {"INSERT INTO prices VALUES ('a' || char(0) || 'z', 'x');", {{"prices", {std::string("a\0z", 3)}}}},
        {"DELETE FROM owners WHERE id = 'c';", {{"copies", {"c"}}}},
        {"DELETE FROM copies;", {{"copies", {"a"}}}},
        {"INSERT INTO owners VALUES ('d'); CREATE TEMP TABLE scratch AS SELECT 1;", {}},
    };
    for (const auto& change : cases) {
        const auto before = mark();
        database.execute(change.sql);
        EXPECT_EQ(database.changedKeysSince(before), change.changed) << change.sql;
    }
    // The first mark is still valid after the later ones were taken and answers with the keys of
    // all changes since.
    EXPECT_EQ(database.changedKeysSince(start).value().at("copies"), (std::unordered_set<std::string>{"a", "b", "c"}));
}

TEST_F(SQLiteChangeJournalTest, WhatCannotBeToldHasNoAnswer)
{
    const auto rolledBackFrom = mark();
    EXPECT_THROW(database.transaction([&] {
        database.execute("INSERT INTO copies VALUES ('1', 'a');");
        throw std::runtime_error("undone");
    }),
                 std::runtime_error);
    // A rollback is known to have changed nothing, so the answer is an empty map and not nullopt.
    EXPECT_EQ(database.changedKeysSince(rolledBackFrom), Keys{});

    struct Case {
        const char* write;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"a table watched without a key",
         [&] {
             database.watchChanges("groups", std::nullopt);
             database.execute("INSERT INTO groups VALUES ('g');");
         }},
        {"a key column the table lacks",
         [&] {
             database.watchChanges("groups", "missing");
             database.execute("INSERT INTO groups VALUES ('h');");
         }},
        {"more keys than the journal keeps",
         [&] {
             // Writes keptKeys + 1 different owners, one more than the limit.
             database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(SQLiteChangeJournal::keptKeys + 1) +
                              ") INSERT INTO prices SELECT 'bulk-' || i, 'm' FROM n;");
         }},
        {"another connection's write",
         [&] {
             // The write goes through a second connection to the same file. It also leaves the
             // copy elsewhere with owner b for the last step of this test.
             SQLiteDatabase other(database.filePath());
             other.open();
             other.execute("INSERT INTO copies VALUES ('elsewhere', 'b');");
         }},
        {"a table watched only after its change",
         [&] {
             // The row is written while owners is unwatched; a watch that starts later cannot
             // account for the time since the mark.
             database.execute("INSERT INTO owners VALUES ('e');");
             database.watchChanges("owners", "id");
         }},
        {"a reopened file",
         [&] {
             database.close();
             database.open();
         }},
    };
    for (const auto& change : cases) {
        // A new mark for each case keeps the unanswerable change of one case from deciding the
        // next.
        const auto before = mark();
        change.apply();
        EXPECT_EQ(database.changedKeysSince(before), std::nullopt) << change.write;
    }

    // A mark taken after any of them is answered again.
    database.watchChanges("copies", "owner");
    // Taken after the watch is set, since a mark older than its watch has no answer.
    const auto after = mark();
    database.execute("UPDATE copies SET owner = 'a' WHERE id = 'elsewhere';");
    // The row elsewhere had owner b from the other connection's write, so the update names b as
    // well as a.
    EXPECT_EQ(database.changedKeysSince(after), (Keys{{"copies", {"a", "b"}}}));
}

} // namespace
} // namespace tessavane

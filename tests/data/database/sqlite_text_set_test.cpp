#include "data/database/sqlite_database.h"
#include "data/database/sqlite_error.h"
#include "data/database/sqlite_text_set.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace std::string_literals;

class SQLiteTextSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);");
    }

    void insert(std::int64_t id, const std::optional<std::string>& name)
    {
        database.run("INSERT INTO items (id, name) VALUES (?, ?);", [&](SQLiteStatement& s) {
            s.bind(id, 1);
            s.bind(name, 2);
        });
    }

    std::vector<std::int64_t> idsWhere(const std::string& predicate, const SQLiteBinder& bind)
    {
        return database.query("SELECT id FROM items WHERE " + predicate + " ORDER BY id;", bind,
                              [](SQLiteStatement& row) { return row.int64(0); });
    }

    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "texts.sqlite"};
};

TEST_F(SQLiteTextSetTest, ARowPassesOnlyWhenItsTextIsInTheSet)
{
    // Enough texts that probes run past taken slots; neighbours differ by a suffix or a prefix only.
    std::vector<std::string> listed;
    for (int n = 0; n < 3'000; ++n) {
        insert(n, "item-" + std::to_string(n));
        if (n % 3 == 0) {
            listed.push_back("item-" + std::to_string(n));
        }
    }
    insert(10'001, std::nullopt);
    insert(10'002, "");
    insert(10'003, "item-");
    insert(10'004, "a");
    insert(10'005, "ab");
    insert(10'006, "a\0b"s);
    listed.push_back("");
    listed.push_back("a\0b"s);
    listed.push_back("item-0");

    auto set = std::make_shared<const SQLiteTextSet>(listed);
    const auto found =
        idsWhere(SQLiteTextSet::contains("name"), [&](SQLiteStatement& s) { SQLiteTextSet::bind(s, set, 1); });

    std::vector<std::int64_t> expected;
    for (int n = 0; n < 3'000; n += 3) {
        expected.push_back(n);
    }
    // The empty text is a member; a text holding a NUL is listed whole, so neither "a" nor "ab" is.
    expected.push_back(10'002);
    expected.push_back(10'006);
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(idsWhere(SQLiteTextSet::contains("name"), [](SQLiteStatement& s) {
                    SQLiteTextSet::bind(s, std::make_shared<const SQLiteTextSet>(std::vector<std::string>{}), 1);
                }).empty());
}

TEST_F(SQLiteTextSetTest, WhatIsNotABoundSetMatchesNothingAndNoViewCanCallIt)
{
    insert(1, "x");
    const auto contains = SQLiteTextSet::contains("name");
    // A text, a blob or nothing where the set belongs matches no row.
    EXPECT_TRUE(idsWhere(contains, [](SQLiteStatement& s) { s.bind("x", 1); }).empty());
    EXPECT_TRUE(idsWhere(contains, [](SQLiteStatement& s) { s.bind(Blob{'x'}, 1); }).empty());
    EXPECT_TRUE(idsWhere(contains, {}).empty());

    // The statement keeps its own share: the caller may let the set go before the rows are read.
    {
        auto set = std::make_shared<const SQLiteTextSet>(std::vector<std::string>{"x"});
        auto statement = database.prepare("SELECT id FROM items WHERE " + contains + ";");
        SQLiteTextSet::bind(statement, set, 1);
        set.reset();
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.int64(0), 1);
    }

    // No view, trigger or index of a file can call it.
    database.execute("CREATE VIEW listed AS SELECT id FROM items WHERE tessavane_text_set_has(NULL, name);");
    EXPECT_THROW(database.scalarInt("SELECT COUNT(*) FROM listed;"), SQLiteError);
}

} // namespace
} // namespace tessavane

/*
 * Checks the page cache at two levels. The bound tests feed fetches, moves and truncations to
 * SQLitePageKeyBound and ask whether a key at or above a limit may still be held. The fixture
 * tests drive a real database through rollbacks and page reuse, where a page wrongly kept shows up
 * as a failed integrity check or as wrong rows.
 */
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_page_cache.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace tessavane {
namespace {

// SQLite keeps its file locks at byte 1,073,741,824 and stores no data in the page there; with
// 4,096-byte pages that is 1,073,741,824 / 4,096 + 1 = 262,145.
constexpr unsigned lockBytePage = 262'145;

SQLitePageKeyBound fetchedUpTo(unsigned last)
{
    SQLitePageKeyBound keys;
    for (unsigned key = 1; key <= last; ++key) {
        keys.noteFetched(key);
    }
    return keys;
}

TEST(SQLitePageKeyBoundTest, ASwapThroughTheLockBytePageLeavesNothingAboveTheFileEnd)
{
    auto keys = fetchedUpTo(100);
    // Pages 50 and 70 trade places with the lock-byte page as the spare slot. The last move
    // empties that slot again, so a bound that only ever grew would stay at 262,145 and fail the
    // first check below.
    keys.noteMoved(50, lockBytePage);
    keys.noteMoved(70, 50);
    keys.noteMoved(lockBytePage, 70);

    EXPECT_FALSE(keys.mayHoldKeyFrom(101));
    EXPECT_TRUE(keys.mayHoldKeyFrom(100));
}

TEST(SQLitePageKeyBoundTest, PagesPastTheLimitAreReportedUntilTruncated)
{
    struct Case {
        const char* name;
        unsigned fetchedUpTo;
        unsigned movedFrom;
        unsigned movedTo;
    };
    // Each case leaves a key above 100: 120, 300 or 262,145.
    const Case cases[] = {
        {"grown then rolled back", 120, 0, 0},
        {"renumbered past the end", 100, 40, 300},
        {"left at the lock-byte page", 100, 40, lockBytePage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto keys = fetchedUpTo(c.fetchedUpTo);
        // Page numbers start at 1, so 0 can stand for "no move".
        if (c.movedFrom != 0) {
            keys.noteMoved(c.movedFrom, c.movedTo);
        }
        EXPECT_TRUE(keys.mayHoldKeyFrom(101));
        // The limit is the first key dropped: truncating at 101 keeps 100, and truncating at 1
        // keeps nothing.
        keys.noteTruncated(101);
        EXPECT_FALSE(keys.mayHoldKeyFrom(101));
        EXPECT_TRUE(keys.mayHoldKeyFrom(100));
        keys.noteTruncated(1);
        EXPECT_FALSE(keys.mayHoldKeyFrom(1));
    }
}

class SQLitePageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        // Without this check the tests below could pass on SQLite's own cache and prove nothing.
        ASSERT_TRUE(SQLitePageCache::isInstalled());
        database.execute("CREATE TABLE items (key TEXT PRIMARY KEY, fill INTEGER NOT NULL, body BLOB NOT NULL);");
    }

    // Replacing a key deletes its old row first, which frees space for later rows. The body is
    // random and not tracked; only the fill is compared.
    void put(const std::string& key, int size, int fill)
    {
        database.run("INSERT OR REPLACE INTO items (key, fill, body) VALUES (?, ?, randomblob(?));",
                     [&](SQLiteStatement& s) {
                         s.bind(key, 1);
                         s.bind(std::int64_t{fill}, 2);
                         s.bind(std::int64_t{size}, 3);
                     });
    }

    std::string integrity()
    {
        return database.queryOne("PRAGMA integrity_check;", {}, [](SQLiteStatement& row) { return row.string(0); })
            .value_or("");
    }

    const testing::TemporaryDirectory folder;
    // Declared after the folder, so it is destroyed, and its file closed, before the folder goes.
    SQLiteDatabase database{folder / "cache.sqlite"};
};

// The cache must still drop pages written past the file's end when the transaction that wrote them rolls back;
// otherwise the next growth would read them back.
TEST_F(SQLitePageCacheTest, ARolledBackGrowthIsNotReadBackByTheNextOne)
{
    // These rows are committed first and set the file end that the rollback has to return to.
    for (int row = 0; row < 50; ++row) {
        put("kept-" + std::to_string(row), 200, 0);
    }
    try {
        database.transaction([&] {
            for (int row = 0; row < 2'000; ++row) {
                put("dropped-" + std::to_string(row), 3'000, 1);
            }
            // Thrown after about 6 MB of bodies, so the transaction rolls back and passes the
            // exception on to the catch below.
            throw std::runtime_error("roll back");
        });
    } catch (const std::runtime_error&) {
    }
    // Grows over the same page numbers with another fill, so a leftover page would bring back
    // dropped rows or break the trees.
    database.transaction([&] {
        for (int row = 0; row < 2'000; ++row) {
            put("second-" + std::to_string(row), 3'000, 2);
        }
    });

    EXPECT_EQ(integrity(), "ok");
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE key LIKE 'dropped-%';"), 0);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE key LIKE 'second-%';"), 2'000);
}

// Random keys with deletes in between make splits take freed pages out of order, which renumbers pages through the
// lock-byte page; every commit then truncates the cache.
TEST_F(SQLitePageCacheTest, ChurnThatReusesFreedPagesKeepsEveryRowIntact)
{
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::map<std::string, int> expected;
    for (int round = 0; round < 300; ++round) {
        database.transaction([&] {
            for (int step = 0; step < 20; ++step) {
                const auto key = "key-" + std::to_string(random() % 3'000);
                if (random() % 3 == 0) {
                    database.run("DELETE FROM items WHERE key = ?;", [&](SQLiteStatement& s) { s.bind(key, 1); });
                    expected.erase(key);
                } else {
                    const int fill = static_cast<int>(random() % 1'000);
                    put(key, 100 + fill, fill);
                    expected[key] = fill;
                }
            }
        });
    }

    EXPECT_EQ(integrity(), "ok");
    const auto rows = database.query("SELECT key, fill FROM items;", {}, [](SQLiteStatement& row) {
        // Fills run from 0 to 999, so -1 for a null can match no expected value.
        return std::pair(row.string(0), static_cast<int>(row.optionalInt64(1).value_or(-1)));
    });
    const std::map<std::string, int> stored(rows.begin(), rows.end());
    EXPECT_EQ(stored, expected);
}

} // namespace
} // namespace tessavane

/*
 * Exercises SQLiteDatabase, mostly against real files in a temporary folder: opening and closing,
 * nested and joined transactions, binding, replacing the file, committed readers, content stamps
 * and the stricter ways of opening. The fixture hands each test a freshly created, open database
 * with one items table, and its helpers go through the same public calls that are under test.
 * Cases that need a second connection, a foreign file or a missing one set it up beside the
 * fixture's file. Many tests look at state after a caught exception, because the transaction
 * depth, the stored rows and the connection must agree again before the next call. The error
 * descriptions at the end need no database.
 */
#include "data/database/sqlite_database.h"
#include "foundation/errors/app_error.h"
#include "support/captured_log.h"
#include "support/file_size_limit.h"
#include "support/test_environment.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the table starts empty and the first
    // inserted row gets id 1. The duplicate key test relies on that.
    void SetUp() override
    {
        database.open();
        database.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, payload BLOB);");
    }

    std::int64_t itemCount() { return database.scalarInt("SELECT COUNT(*) FROM items;"); }
    // Sorted by name, not by insertion, so expected lists must be alphabetical: "outer-after"
    // comes before "outer-before". A NULL name comes back as an empty string.
    std::vector<std::string> itemNames()
    {
        return database.query("SELECT name FROM items ORDER BY name;", {},
                              [](SQLiteStatement& row) { return row.string(0); });
    }
    void insertItem(std::string_view name)
    {
        // Parameters are numbered from 1, while the columns read from a row are numbered from 0.
        database.run("INSERT INTO items (name) VALUES (?);",
                     [&](SQLiteStatement& statement) { statement.bind(name, 1); });
    }

    // Must stay declared before the database: the path is built from it, and members are destroyed
    // in reverse order, so the database goes before its folder does.
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "nested" / "test.sqlite"};
};

TEST_F(SQLiteDatabaseTest, OpenCreatesParentFolderAndIsIdempotent)
{
    EXPECT_TRUE(std::filesystem::exists(folder / "nested" / "test.sqlite"));
    // Opening an open database must issue no counted SQL, so the count is compared before the next
    // query can raise it.
    const auto before = database.currentSQLOperationCount();
    database.open();
    database.openReadOnly();
    EXPECT_EQ(database.currentSQLOperationCount(), before);
    // SQLite leaves foreign keys off by default for a new connection, so a 1 shows that open()
    // switched them on.
    EXPECT_EQ(database.scalarInt("PRAGMA foreign_keys;"), 1);
}

TEST_F(SQLiteDatabaseTest, CallsWhileClosedThrowAndStillCount)
{
    database.close();
    // Drops what setup counted, so that the two refused calls below account for the whole count:
    // execute makes 1, prepare makes 2.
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
        // For text with no statement in it SQLite reports success but returns no statement. The
        // wrapper has to turn that into an error itself, which is why the code is 0.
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
    // A missing row and a NULL both read as 0, so a caller cannot tell either from a stored 0 by
    // this call.
    EXPECT_EQ(database.scalarInt("SELECT id FROM items WHERE id = 99;"), 0);
    EXPECT_EQ(database.scalarInt("SELECT NULL;"), 0);
}

TEST_F(SQLiteDatabaseTest, UncaughtNestedFailureRollsBackEverything)
{
    // Nothing catches the exception between the two levels, so it undoes the savepoint and then
    // the outer transaction, and reaches the caller with its type intact.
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

    // The body's return value passes out through both levels, and the row of the outer body is
    // committed.
    const auto value = database.transaction([&] {
        database.run("INSERT INTO items (name) VALUES ('a');");
        return database.transaction([&] { return 42; });
    });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(itemCount(), 1);
}

struct NestedTransactionCase {
    const char* name;
    bool innerFails;
    bool outerFails;
    // Names expected after the outermost transaction ends, in the order itemNames() gives.
    std::vector<std::string> committed;
};

TEST_F(SQLiteDatabaseTest, NestedTransactionIsASavepointOfTheOuterOne)
{
    const std::vector<NestedTransactionCase> cases{
        {"inner failure caught by the outer body", true, false, {"outer-after", "outer-before"}},
        {"inner success", false, false, {"inner", "outer-after", "outer-before"}},
        {"outer failure after inner success", false, true, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Empties the table outside any transaction, so each case starts from no rows.
        database.execute("DELETE FROM items;");
        // In the first case "inner" is written and rolled back, the catch swallows the error, and
        // "outer-after" still joins "outer-before". In the third the inner body succeeds, yet its
        // row goes when the outer one fails. The outer failure uses another exception type, so the
        // check below cannot be met by the inner one.
        const auto outer = [&] {
            insertItem("outer-before");
            try {
                database.transaction([&] {
                    EXPECT_EQ(database.transactionDepth(), 2);
                    insertItem("inner");
                    if (testCase.innerFails) {
                        throw std::runtime_error("inner failed");
                    }
                });
            } catch (const std::runtime_error&) {
            }
            // The depth must be back at 1 whether the inner body returned or threw; otherwise the
            // outer commit would be taken for a nested one.
            EXPECT_EQ(database.transactionDepth(), 1);
            insertItem("outer-after");
            if (testCase.outerFails) {
                throw std::logic_error("outer failed");
            }
        };
        if (testCase.outerFails) {
            EXPECT_THROW(database.transaction(outer), std::logic_error);
        } else {
            database.transaction(outer);
        }
        EXPECT_EQ(database.transactionDepth(), 0);
        EXPECT_EQ(itemNames(), testCase.committed);
    }
}

TEST_F(SQLiteDatabaseTest, AJoiningTransactionIsItsOwnOnlyWhenNoneIsOpen)
{
    // With nothing open it behaves as a transaction of its own: depth 1, and a rollback when the
    // body throws.
    EXPECT_THROW(database.joiningTransaction([&] {
        EXPECT_EQ(database.transactionDepth(), 1);
        insertItem("alone");
        throw std::runtime_error("failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(itemCount(), 0) << "on its own it rolls back";
    EXPECT_EQ(database.joiningTransaction([&] { return 7; }), 7);

    // Inside an open transaction it opens no savepoint: what it wrote before failing stays until the owner decides.
    database.transaction([&] {
        try {
            database.joiningTransaction([&] {
                // Still 1, where a nested transaction() would show 2.
                EXPECT_EQ(database.transactionDepth(), 1);
                insertItem("joined");
                throw std::runtime_error("failed");
            });
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(database.transactionDepth(), 1);
    });
    // The row survives although its body threw, because the outer body caught the error and then
    // committed.
    EXPECT_EQ(itemNames(), (std::vector<std::string>{"joined"}));
    EXPECT_EQ(database.transactionDepth(), 0);
}

TEST_F(SQLiteDatabaseTest, ACaughtFailureTwoLevelsDownKeepsTheLevelsAbove)
{
    database.transaction([&] {
        insertItem("level-1");
        database.transaction([&] {
            insertItem("level-2");
            EXPECT_THROW(database.transaction([&] {
                EXPECT_EQ(database.transactionDepth(), 3);
                insertItem("level-3");
                // The table was empty, so "level-1" already holds id 1 and this insert breaks the
                // primary key. The "level-3" row, whose own insert succeeded, is undone with it.
                database.run("INSERT INTO items (id, name) VALUES (1, 'duplicate key');");
            }),
                         SQLiteError);
        });
    });
    EXPECT_EQ(itemNames(), (std::vector<std::string>{"level-1", "level-2"}));
}

TEST_F(SQLiteDatabaseTest, FailingCommitIsTheErrorThrown)
{
    // A deferred foreign key is checked at commit, not at insert. Parent 7 does not exist, so the
    // insert succeeds and the COMMIT is the first statement to fail.
    database.execute("CREATE TABLE parents (id INTEGER PRIMARY KEY);"
                     "CREATE TABLE children (parent_id INTEGER REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED);");
    try {
        database.transaction([&] { database.run("INSERT INTO children VALUES (7);"); });
        FAIL();
    } catch (const SQLiteError& error) {
        EXPECT_EQ(error.code, 19); // constraint failure at COMMIT
    }
    // SQLite keeps the transaction open after a COMMIT that fails this way, so a rollback has to
    // follow before the depth may return to 0 and the row disappear.
    EXPECT_EQ(database.transactionDepth(), 0);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM children;"), 0);
}

TEST_F(SQLiteDatabaseTest, ATransactionSQLiteRolledBackByItselfKeepsNothingOfWhatFollows)
{
    // A small page cache spills to the log early, so the full disk is met inside the transaction.
    database.execute("PRAGMA cache_size = 8;");
    // Moves the logged pages into the main file first, so that the size measured below already
    // includes the table.
    database.checkpointWAL();
    try {
        // Leaves 256 KiB of room above the current file, against about 40 MB of bulk rows (10000
        // of 4096 bytes). The limit object lives only until the end of the try block, so the last
        // insert of the test runs without it.
        const testing::FileSizeLimit full(std::filesystem::file_size(folder / "nested" / "test.sqlite") + (256 << 10));
        database.transaction([&] {
            insertItem("before");
            try {
                database.transaction([&] {
                    for (int index = 0; index < 10000; ++index) {
                        database.run("INSERT INTO items (name, payload) VALUES ('bulk', zeroblob(4096));");
                    }
                });
            } catch (const std::exception&) {
                // A caller that goes on after a failed step, as an import does after a failed row.
            }
            // When the disk is full SQLite may end the whole transaction, not just the savepoint.
            // This insert would then run outside any transaction and commit by itself.
            insertItem("after");
        });
    } catch (const std::exception&) {
    }

    EXPECT_EQ(database.transactionDepth(), 0);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'bulk';"), 0);
    const auto names = itemNames();
    // Both rows or neither are acceptable, depending on whether SQLite kept the outer transaction.
    // "after" alone would mean that it was stored although the transaction it belonged to was
    // gone.
    EXPECT_TRUE(names.empty() || names == (std::vector<std::string>{"after", "before"})) << names.size();
    // The connection must be usable again, with no leftover transaction holding this row back.
    insertItem("later");
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'later';"), 1);
}

TEST_F(SQLiteDatabaseTest, BlobsAndTextFollowTheirNullRules)
{
    database.run("INSERT INTO items (id, name, payload) VALUES (1, ?, ?);", [](SQLiteStatement& statement) {
        // The length is given because a plain literal would end at the NUL: 6 bytes, the NUL and 5
        // more make 12.
        statement.bind(std::string_view("before\0after", 12), 1);
        // An empty Blob is stored as a blob of zero bytes, whereas the empty optionals in the next
        // row are stored as NULL.
        statement.bind(Blob{}, 2);
    });
    database.run("INSERT INTO items (id, name, payload) VALUES (2, ?, ?);", [](SQLiteStatement& statement) {
        statement.bind(std::optional<std::string>(), 1);
        statement.bind(std::optional<Blob>(), 2);
    });
    database.run("INSERT INTO items (id, name) VALUES (3, ?);", [](SQLiteStatement& statement) {
        statement.bind(std::optional<std::string>(std::string("kept\0whole", 10)), 1);
    });
    // Reads the name both ways: text() keeps NULL apart as an empty optional, string() folds it
    // into an empty string.
    const auto rows = database.query("SELECT name, payload FROM items ORDER BY id;", {}, [](SQLiteStatement& row) {
        return std::make_tuple(row.text(0), row.data(1), row.string(0));
    });
    ASSERT_EQ(rows.size(), 3u);
    // Text keeps every byte, a NUL included, in the file and read back.
    EXPECT_EQ(std::get<0>(rows[0]), std::string("before\0after", 12));
    EXPECT_EQ(std::get<2>(rows[2]), std::string("kept\0whole", 10));
    // SQLite's length() of text stops at the first NUL, so the cast is needed to count bytes: 12
    // for row 1, nothing for the NULL in row 2, and 10 for row 3.
    EXPECT_EQ(database.scalarInt("SELECT SUM(length(CAST(name AS BLOB))) FROM items;"), 22);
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
        // The inner block closes this connection before the file is handed to replaceFile.
        SQLiteDatabase source(sourcePath);
        source.open();
        source.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, payload BLOB);"
                       "INSERT INTO items (name) VALUES ('restored');");
        // replaceFile checks the version: 8 is accepted here, while 0 and 9 are refused in a later
        // test.
        source.setSchemaVersion(8);
        // Brings the rows out of the write-ahead log, since replaceFile is given the path of the
        // main file only.
        source.checkpointWAL();
    }
    database.run("INSERT INTO items (name) VALUES ('live');");
    database.replaceFile(sourcePath);
    EXPECT_TRUE(std::filesystem::exists(sourcePath));
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'restored';"), 1);
    // The incoming file takes the place of the live content and is not merged with it.
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'live';"), 0);
}

TEST_F(SQLiteDatabaseTest, FailedReplaceLeavesLiveDatabaseWhole)
{
    database.run("INSERT INTO items (name) VALUES ('live');");
    EXPECT_THROW(database.replaceFile(folder / "missing.sqlite"), std::filesystem::filesystem_error);
    // The failure must leave a working connection, so callers need not reopen after a refused
    // replacement.
    EXPECT_TRUE(database.isConnectionOpen());
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE name = 'live';"), 1);
}

// One bad source: write creates it at the given path, and reason is the start of the error detail
// expected for it.
struct RefusedReplacement {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    std::string reason;
};

// Leaves a closed database with the items table, the given number of rows and the given version,
// so a caller can make a source that differs from an acceptable one in a single respect.
void writeItemsDatabase(const std::filesystem::path& path, std::int64_t userVersion, int rows)
{
    SQLiteDatabase source(path);
    source.open();
    source.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, payload BLOB);");
    source.transaction([&] {
        for (int row = 0; row < rows; ++row) {
            source.run("INSERT INTO items (name, payload) VALUES ('incoming', zeroblob(200));");
        }
    });
    source.setSchemaVersion(userVersion);
}

// Page 2 is the root of the items table; overwriting it keeps the header and schema readable.
void writeDatabaseWithCorruptPage(const std::filesystem::path& path)
{
    // Version 8 is the accepted one, so the damaged page is what gets this file refused.
    writeItemsDatabase(path, 8, 200);
    // Pages are numbered from 1, so page 2 starts at an offset of one page size: with 4096 it
    // covers bytes 4096 to 8191. The reader is closed again before the bytes are overwritten.
    const auto pageSize = [&] {
        SQLiteDatabase reader(path);
        reader.open();
        return reader.scalarInt("PRAGMA page_size;");
    }();
    // Opening for both reading and writing keeps the existing content; writing alone would
    // truncate the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST_F(SQLiteDatabaseTest, ReplaceRefusesASourceThatIsNotAnInstalledDatabase)
{
    const std::vector<RefusedReplacement> cases{
        {"text file", [](const auto& path) { tessavane::testing::writeFile(path, std::string(4096, 'x')); },
         "replacement-not-a-database"},
        {"corrupt page", writeDatabaseWithCorruptPage, "replacement-failed-quick-check"},
        {"empty database", [](const auto& path) { writeItemsDatabase(path, 0, 1); },
         "replacement-schema-version-refused-0"},
        {"unknown schema version", [](const auto& path) { writeItemsDatabase(path, 9, 1); },
         "replacement-schema-version-refused-9"},
    };
    insertItem("live");
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto sourcePath = folder / "source.sqlite";
        std::filesystem::remove(sourcePath);
        testCase.write(sourcePath);
        try {
            database.replaceFile(sourcePath);
            // Records the failure without leaving the test, unlike FAIL(), so the state checks and
            // the remaining cases still run.
            ADD_FAILURE() << "replace succeeded";
        } catch (const AppError& error) {
            // Only the start is compared, since the detail may carry more text after the reason.
            EXPECT_TRUE(error.detail().starts_with(testCase.reason)) << error.detail();
        }
        EXPECT_TRUE(database.isConnectionOpen());
        EXPECT_EQ(itemNames(), std::vector<std::string>{"live"});
        // A refused replacement must also clear away its temporary copy beside the live file.
        for (const auto& entry : std::filesystem::directory_iterator(folder / "nested")) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(SQLiteDatabaseTest, CloseWithALiveStatementClosesWhenItIsFinalized)
{
    insertItem("kept");
    const std::filesystem::path wal = database.filePath().string() + "-wal";
    // Without a log at this point, its absence at the end would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(wal));
    {
        auto statement = database.prepare("SELECT name FROM items;");
        // Stepping to a row leaves the read unfinished, so the statement is in use when close()
        // runs. It is finalized at the end of the block, after the object already reports itself
        // closed.
        ASSERT_TRUE(statement.step());
        database.close();
        EXPECT_FALSE(database.isConnectionOpen());
    }
    // The last connection to close checkpoints and removes the WAL; a leaked connection would keep it.
    EXPECT_FALSE(std::filesystem::exists(wal));
    database.open();
    EXPECT_EQ(itemNames(), std::vector<std::string>{"kept"});
}

TEST_F(SQLiteDatabaseTest, FullTextTablesStatementsDoNotCountAsLiveAtClose)
{
    // Counts the notices by how their message starts, so other log lines do not disturb the
    // result.
    const auto liveNotices = [](const testing::CapturedLog& log) {
        const auto messages = log.messages();
        return std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
            return message.starts_with("Closing SQLite database with statements still alive");
        });
    };
    const std::filesystem::path wal = database.filePath().string() + "-wal";
    database.execute("CREATE VIRTUAL TABLE words USING fts5(text);"
                     "INSERT INTO words (text) VALUES ('charizard'), ('pikachu');");
    // Using the table makes FTS5 prepare statements of its own on this connection. They are not
    // the caller's and must not trigger the notice at close.
    ASSERT_EQ(database.scalarInt("SELECT COUNT(*) FROM words WHERE words MATCH 'pikachu';"), 1);
    {
        testing::CapturedLog log;
        database.close();
        EXPECT_EQ(liveNotices(log), 0);
        EXPECT_FALSE(std::filesystem::exists(wal));
    }

    database.open();
    // Writes again after reopening, so the closing below has a log to remove.
    insertItem("held");
    testing::CapturedLog log;
    {
        auto statement = database.prepare("SELECT rowid FROM words WHERE words MATCH 'charizard';");
        ASSERT_TRUE(statement.step());
        database.close();
        // The caller's own statement is still reported, so leaving out those of FTS5 does not
        // silence the notice altogether.
        EXPECT_EQ(liveNotices(log), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(wal));
}

TEST_F(SQLiteDatabaseTest, ACommittedReaderReadsCommittedRowsAndWritesOnlyTemporaryTables)
{
    insertItem("first");
    auto reader = database.openCommittedReader();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->scalarInt("SELECT COUNT(*) FROM items;"), 1);
    reader->execute("CREATE TEMP TABLE gathered AS SELECT * FROM items;");
    EXPECT_EQ(reader->scalarInt("SELECT COUNT(*) FROM temp.gathered;"), 1);
    // Writing to the main database is refused, although the temporary table just before was
    // allowed.
    EXPECT_THROW(reader->execute("INSERT INTO items (name) VALUES ('second');"), SQLiteError);
    insertItem("second");
    // The reader holds no snapshot between statements: it counted 1 row before and sees the newly
    // committed one now.
    EXPECT_EQ(reader->scalarInt("SELECT COUNT(*) FROM items;"), 2);
}

TEST_F(SQLiteDatabaseTest, ACommittedReaderReadsThroughABoundedPageCacheInsteadOfAMapping)
{
    // Several readers scanning the catalog at once would otherwise each keep every page they touched resident.
    auto reader = database.openCommittedReader();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->scalarInt("PRAGMA mmap_size;"), 0);
    const auto cache = reader->scalarInt("PRAGMA cache_size;");
    EXPECT_LT(cache, 0); // a size in KiB rather than a number of pages
    // The size is stored negated, so -32768 passes as 32 MiB and -40000 would not.
    EXPECT_LE(-cache, 32768);
}

TEST_F(SQLiteDatabaseTest, NoCommittedReaderOpensBesideUncommittedWorkOrAMemoryDatabase)
{
    database.transaction([&] {
        insertItem("pending");
        // A second connection could not see the pending row, so the caller gets a null pointer
        // instead of a reader that lacks it.
        EXPECT_EQ(database.openCommittedReader(), nullptr);
    });
    EXPECT_NE(database.openCommittedReader(), nullptr);
    SQLiteDatabase memory(":memory:");
    memory.open();
    // A memory database belongs to its own connection; opening the same name again would give an
    // empty, unrelated one.
    EXPECT_EQ(memory.openCommittedReader(), nullptr);
}

TEST_F(SQLiteDatabaseTest, TheContentStampMovesWithEveryChangeOfTheFile)
{
    const auto first = database.contentStamp();
    ASSERT_TRUE(first);
    // Asking twice without a change must give the same stamp, or comparing stamps would tell
    // nothing.
    EXPECT_EQ(database.contentStamp(), first);
    insertItem("mine");
    const auto afterInsert = database.contentStamp();
    EXPECT_NE(afterInsert, first);

    // The change now comes from another connection, so a count of this connection's own writes
    // would not be enough.
    SQLiteDatabase other(database.filePath());
    other.open();
    other.execute("INSERT INTO items (name) VALUES ('theirs');");
    EXPECT_EQ(itemCount(), 2);
    const auto afterTheirs = database.contentStamp();
    EXPECT_NE(afterTheirs, afterInsert);

    // Changes the schema but no row, and must still move the stamp.
    database.execute("CREATE INDEX items_by_name ON items (name);");
    EXPECT_NE(database.contentStamp(), afterTheirs);
    // Inside a transaction there is no stamp at all, as the content may still be rolled back.
    database.transaction([&] { EXPECT_EQ(database.contentStamp(), std::nullopt); });
    // Rows of the connection's own temporary tables are no content of the file.
    const auto beforeTemporaryRows = database.contentStamp();
    database.execute("CREATE TEMP TABLE scratch (value); INSERT INTO temp.scratch VALUES (1);");
    EXPECT_EQ(database.contentStamp(), beforeTemporaryRows);

    const auto beforeReopen = database.contentStamp();
    database.close();
    database.open();
    // The file's rows did not change here. A stamp taken before closing does not match afterwards,
    // so whoever keeps one must treat a reopened database as changed.
    EXPECT_NE(database.contentStamp(), beforeReopen);
}

TEST_F(SQLiteDatabaseTest, OpenUntrustedTurnsOnDefensiveModeAndDistrustsTheSchema)
{
    database.close();
    SQLiteDatabase received(database.filePath());
    received.openUntrusted();
    EXPECT_EQ(received.scalarInt("PRAGMA trusted_schema;"), 0);
    // Defensive mode keeps the schema table read-only even with writable_schema on; a plain connection may write it.
    const auto schemaWrite = "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql WHERE 0;";
    EXPECT_THROW(received.execute(schemaWrite), SQLiteError);
    EXPECT_EQ(received.scalarInt("PRAGMA foreign_keys;"), 1);
    // Unlike open(), this refuses a connection that is already open, which might have been set up
    // with the ordinary settings.
    EXPECT_THROW(received.openUntrusted(), AppError);
    received.close();

    database.open();
    // The same statement on the same file succeeds with a plain open, so the refusal above comes
    // from the way of opening.
    EXPECT_NO_THROW(database.execute(schemaWrite));
    EXPECT_EQ(database.scalarInt("PRAGMA trusted_schema;"), 1);
}

TEST_F(SQLiteDatabaseTest, OpenUntrustedReadOnlyDistrustsTheSchemaAndNeverWrites)
{
    insertItem("kept");
    database.close();
    SQLiteDatabase received(database.filePath());
    received.openUntrustedReadOnly();
    EXPECT_EQ(received.scalarInt("PRAGMA trusted_schema;"), 0);
    EXPECT_EQ(received.scalarInt("SELECT COUNT(*) FROM items;"), 1);
    EXPECT_THROW(received.execute("INSERT INTO items (name) VALUES ('added');"), SQLiteError);
    EXPECT_THROW(received.execute("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql WHERE 0;"),
                 SQLiteError);
    EXPECT_THROW(received.openUntrustedReadOnly(), AppError);
    received.close();
    // Reading must leave no write-ahead log behind next to the file.
    EXPECT_FALSE(std::filesystem::exists(database.filePath().string() + "-wal"));

    SQLiteDatabase missing(folder / "missing.sqlite");
    // A read-only open cannot create the file, so a missing one is an error and the object stays
    // closed.
    EXPECT_THROW(missing.openUntrustedReadOnly(), SQLiteError);
    EXPECT_FALSE(missing.isConnectionOpen());
}

TEST_F(SQLiteDatabaseTest, OpenUntrustedRefusesMissingAndForeignFilesAndStaysClosed)
{
    const auto missing = folder / "missing.sqlite";
    const auto text = folder / "text.sqlite";
    tessavane::testing::writeFile(text, std::string(4096, 'x'));
    for (const auto& path : {missing, text}) {
        SCOPED_TRACE(path.filename().string());
        SQLiteDatabase received(path);
        EXPECT_THROW(received.openUntrusted(), SQLiteError);
        EXPECT_FALSE(received.isConnectionOpen());
    }
    // Unlike open(), the failed attempt must not leave a new empty database at that path.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SQLiteDatabaseTest, AFailedSetupClosesTheConnectionAndALaterOpenWorks)
{
    const auto path = folder / "foreign.sqlite";
    tessavane::testing::writeFile(path, std::string(4096, 'x'));
    SQLiteDatabase other(path);

    // The write-ahead log setting reads the file's header and fails; nothing may run without it.
    EXPECT_THROW(other.open(), SQLiteError);
    EXPECT_FALSE(other.isConnectionOpen());
    // AppError, not SQLiteError: the call is refused as on a closed database.
    EXPECT_THROW(other.scalarInt("SELECT 1;"), AppError);

    // With the foreign file gone, the same object can create a new database there, and both
    // settings must be in force this time.
    std::filesystem::remove(path);
    other.open();
    EXPECT_EQ(other.queryOne("PRAGMA journal_mode;", {}, [](SQLiteStatement& row) { return row.string(0); }), "wal");
    EXPECT_EQ(other.scalarInt("PRAGMA foreign_keys;"), 1);
}

TEST(SQLiteErrorTest, DescriptionsFollowTheirFormats)
{
    // The arguments are the code, the extended code, the message, the SQL and the operation, the
    // last two optional.
    const SQLiteError withOperation(1, 1, "no such table: x", "SELECT * FROM x", "prepare");
    EXPECT_EQ(withOperation.errorDescription(), "prepare: no such table: x (code 1)");
    const SQLiteError executeFailure(1, 1, "syntax error", std::nullopt, std::nullopt);
    EXPECT_EQ(executeFailure.errorDescription(), "syntax error (code 1)");
    // Without an operation the short form drops its prefix, while the long form says "unknown".
    // Without SQL the long form has no SQL line.
    EXPECT_EQ(executeFailure.diagnosticDescription(),
              "SQLite error\nOperation: unknown\nCode: 1\nExtended: 1\nMessage: syntax error");

    // The cut falls after 400 characters: 400 are printed whole, while 401 give the first 400 and
    // an ellipsis.
    const std::string exact(400, 'a');
    EXPECT_TRUE(SQLiteError(1, 1, "m", exact, "step").diagnosticDescription().ends_with("\nSQL: " + exact));
    const std::string longer(401, 'a');
    const auto cut = SQLiteError(1, 1, "m", longer, "step").diagnosticDescription();
    EXPECT_TRUE(cut.ends_with("SQL: " + exact + "\u2026"));
    // Empty SQL is treated like absent SQL and gets no line.
    EXPECT_EQ(SQLiteError(1, 1, "m", std::string(), "step").diagnosticDescription().find("SQL:"), std::string::npos);
}

} // namespace
} // namespace tessavane

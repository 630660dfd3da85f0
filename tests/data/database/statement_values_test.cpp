/*
 * Runs the statement helpers against a real SQLite file and judges them by what SQL hands back.
 * Values go in through bindAll, StatementBinder or bindValues, and rows come back through
 * statement columns or an SQLiteRowReader that looks columns up by name. The list tests bind a
 * whole SQLiteInList to a single parameter, then select, update and count with it. Tests create
 * the tables they need on the fixture's database, which SetUp opens before the test body runs.
 */
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_error.h"
#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/support/sqlite_parameter_limit.h"
#include "foundation/ids/typed_id.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace std::string_view_literals;

// An empty tag: it gives TypedID a distinct type here, so that binding a typed ID, plain or
// optional, can be tried beside ordinary text.
struct ThingTag {};
using ThingID = TypedID<ThingTag>;

class StatementValuesTest : public ::testing::Test {
protected:
    void SetUp() override { database.open(); }

    // Declared before the database because members are built in order and destroyed in reverse:
    // the path exists when the database is constructed, and the database goes before its folder
    // does.
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "values.sqlite"};
};

// SQL's quote() makes the stored type visible: a text comes back in quotes, a blob as X'..', a
// number bare and an absent value as NULL. Binding 7 as a text would therefore show as '7' and
// fail.
TEST_F(StatementValuesTest, BindAllNumbersEveryKindOfValueInOrder)
{
    // Entry n belongs to argument n of bindAll below, so the two lists must change together. The
    // three-byte view holding a NUL is expected as 'a' because quote() ends a text at its first
    // NUL. The list of two texts shows that SQLiteInList travels as one JSON array.
    const std::vector<std::string> expected = {
        "'text'", "'view'", "'a'",  "'literal'", "NULL", "NULL",      "'opt'",          "X'0102'",
        "NULL",   "7",      "8",    "NULL",      "2.5",  "3.5",       "NULL",           "1",
        "0",      "NULL",   "NULL", "'thing-1'", "NULL", "'thing-2'", "'[\"a\",\"b\"]'"};
    std::string sql = "SELECT ";
    for (std::size_t index = 0; index < expected.size(); ++index) {
        sql += index == 0 ? "quote(?)" : ", quote(?)";
    }
    auto statement = database.prepare(sql);
    // A null C string must bind as NULL; it is the fifth argument, matching the first NULL
    // expected.
    const char* absentText = nullptr;
    bindAll(statement, std::string("text"), "view"sv, "a\0b"sv, "literal", absentText, std::optional<std::string>(),
            std::optional<std::string>("opt"), Blob{1, 2}, std::optional<Blob>(), 7, std::int64_t{8},
            std::optional<std::int64_t>(), 2.5, std::optional<double>(3.5), std::optional<double>(), true,
            std::optional<bool>(false), std::optional<bool>(), std::nullopt, ThingID("thing-1"),
            std::optional<ThingID>(), std::optional<ThingID>(ThingID("thing-2")),
            SQLiteInList(std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(statement.step());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        // Columns count from 0 and parameters from 1, hence the + 1 in the message.
        EXPECT_EQ(statement.string(static_cast<int>(index)), expected[index]) << "parameter " << index + 1;
    }
}

TEST_F(StatementValuesTest, BinderContinuesFromAGivenParameterAndBinderCopiesItsValues)
{
    auto statement = database.prepare("SELECT ?1, ?2, ?3, ?4;");
    // Starting at parameter 2 leaves ?1 unbound, which SQLite reads as NULL. The two list values
    // take 2 and 3, "forty" takes 4, and next() then stands at 5.
    StatementBinder binder(statement, 2);
    binder.each(std::vector<std::int64_t>{20, 30})(std::string("forty"));
    EXPECT_EQ(binder.next(), 5);
    ASSERT_TRUE(statement.step());
    EXPECT_TRUE(statement.isNull(0));
    EXPECT_EQ(statement.int64(1), 20);
    EXPECT_EQ(statement.int64(2), 30);
    EXPECT_EQ(statement.string(3), "forty");

    // The binder outlives the text it was made from: `text` is gone when the query runs, so a
    // binder that kept a reference would read a dead string.
    SQLiteBinder binding;
    {
        std::string text = "copied";
        binding = bindValues(text, 4);
    }
    EXPECT_EQ(database.queryOne("SELECT ? || ?;", binding, [](SQLiteStatement& row) { return row.string(0); }),
              "copied4");
}

TEST_F(StatementValuesTest, RowReaderFindsColumnsByAliasOrNameInAnyOrder)
{
    // The second row is NULL in all columns but the id, to show that the optional readers give an
    // empty value instead of a zero or an empty text.
    database.execute("CREATE TABLE things (id TEXT, name TEXT, price REAL, seen TEXT, flag INTEGER, blob BLOB);"
                     "INSERT INTO things VALUES ('t1', 'One', 1.5, '2024-05-01T10:00:00Z', 1, x'01');"
                     "INSERT INTO things VALUES ('t2', NULL, NULL, NULL, NULL, NULL);");
    struct Row {
        std::string id;
        std::optional<std::string> name;
        std::optional<double> price;
        bool hasDate = false;
        std::optional<bool> flag;
        std::optional<Blob> blob;
        std::string label;
    };
    // Only the last column has an alias. The others are written as t.name and so on, yet are
    // looked up without the table prefix.
    const auto rows = database.query(
        "SELECT t.id, t.name, t.price, t.seen, t.flag, t.blob, t.id || '!' AS label FROM things t ORDER BY t.id;", {},
        byColumnName([](const SQLiteRowReader& row) {
            // Read out of select order on purpose.
            return Row{
                row.string("id"),         row.text("name"), row.optionalDouble("price"), row.date("seen").has_value(),
                row.optionalBool("flag"), row.data("blob"), row.string("label")};
        }));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "t1");
    EXPECT_EQ(rows[0].name, "One");
    EXPECT_EQ(rows[0].price, 1.5);
    EXPECT_TRUE(rows[0].hasDate);
    EXPECT_EQ(rows[0].flag, true);
    EXPECT_EQ(rows[0].blob, Blob{1});
    EXPECT_EQ(rows[0].label, "t1!");
    EXPECT_EQ(rows[1].id, "t2");
    EXPECT_FALSE(rows[1].name || rows[1].price || rows[1].hasDate || rows[1].flag || rows[1].blob);
}

TEST_F(StatementValuesTest, RowReaderRefusesAMissingOrRepeatedName)
{
    // The name b appears twice. has() still answers true for it, but reading it throws, since the
    // name does not tell which of 2 and 3 is meant; an unknown name throws as well.
    auto statement = database.prepare("SELECT 1 AS a, 2 AS b, 3 AS b;");
    ASSERT_TRUE(statement.step());
    const SQLiteRowReader row(statement);
    EXPECT_EQ(row.int64("a"), 1);
    EXPECT_TRUE(row.has("b"));
    EXPECT_FALSE(row.has("c"));
    EXPECT_THROW(row.int64("b"), SQLiteError);
    EXPECT_THROW(row.int64("c"), SQLiteError);
}

std::string itemID(std::size_t index)
{
    return "item-" + std::to_string(index);
}

TEST_F(StatementValuesTest, InListSelectsAndUpdatesEveryListedRowWhateverItsLength)
{
    // Ten more rows than the longest list below, so even that list leaves stored rows it must not
    // touch.
    constexpr std::size_t stored = 40'010;
    database.execute("CREATE TABLE items (id TEXT PRIMARY KEY, mark INTEGER NOT NULL DEFAULT 0);");
    // Past SQLite's default limit a list of positional parameters does not even prepare.
    testing::limitStatementParameters(database);
    // One placeholder more than SQLite's default maximum of 32'766. The same maximum is one of the
    // list lengths tried below.
    EXPECT_THROW(database.prepare("SELECT id FROM items WHERE id IN (" + testing::positionalList(32'767) + ");"),
                 SQLiteError);
    database.transaction([&] {
        for (std::size_t index = 0; index < stored; ++index) {
            database.run("INSERT INTO items (id) VALUES (?);", bindValues(itemID(index)));
        }
    });
    // The empty list must be valid SQL that matches nothing. A list of 40'000 has 20'000 stored
    // ids at its even positions, so 20'000 rows are expected.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{32'766}, std::size_t{40'000}}) {
        SCOPED_TRACE(count);
        std::vector<std::string> ids;
        // Every other listed id is absent, so a row is found only for what is stored and listed.
        for (std::size_t index = 0; index < count; ++index) {
            ids.push_back(index % 2 == 0 ? itemID(index) : "absent-" + std::to_string(index));
        }
        const SQLiteInList list(ids);
        EXPECT_EQ(list.size(), count);
        // Rows were inserted in index order, so ordering by rowid gives the same order as
        // `expected`.
        const auto found =
            database.query("SELECT id FROM items WHERE id IN " + std::string(SQLiteInList::sql) + " ORDER BY rowid;",
                           bindValues(list), [](SQLiteStatement& row) { return row.string(0); });
        std::vector<std::string> expected;
        for (std::size_t index = 0; index < count; index += 2) {
            expected.push_back(itemID(index));
        }
        EXPECT_EQ(found, expected);

        // The mark is count + 1, which differs in each round and is never the column's default of
        // 0. The count by mark below therefore sees this round's rows alone, even though earlier
        // rounds marked some of the same ones.
        database.run("UPDATE items SET mark = ? WHERE id IN " + std::string(SQLiteInList::sql) + ";",
                     bindValues(static_cast<std::int64_t>(count) + 1, list));
        EXPECT_EQ(database.lastChangeCount(), static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM items WHERE mark = ?;",
                                     bindValues(static_cast<std::int64_t>(count) + 1)),
                  static_cast<std::int64_t>(expected.size()));
    }
}

TEST_F(StatementValuesTest, InListMatchesTextByteForByteAndNumbersAsNumbers)
{
    database.execute("CREATE TABLE keyed (key TEXT, number INTEGER);");
    // The literal with the 0xff byte is split in two because the b of "byte" is a hex digit and
    // would be read as part of the escape. That byte is not valid UTF-8 and must still match.
    const std::vector<std::string> keys = {"quote\"d",
                                           "back\\slash",
                                           "tab\there",
                                           "line\nbreak",
                                           "caf\xc3\xa9",
                                           "bad\xff"
                                           "byte",
                                           "",
                                           "dup"};
    for (const auto& key : keys) {
        // The number column holds the key's length in bytes, so "dup" is stored with 3.
        database.run("INSERT INTO keyed VALUES (?, ?);", bindValues(key, static_cast<std::int64_t>(key.size())));
    }
    // A second 'dup' must be found too, while 'cafe' and 'Dup' must not: neither accents nor case
    // are folded.
    database.run("INSERT INTO keyed VALUES ('dup', 100), ('cafe', 4), ('Dup', 3);");

    auto listed = keys;
    // Listing a key twice must not return its rows twice.
    listed.push_back("dup");
    const auto found =
        database.query("SELECT key FROM keyed WHERE key IN " + std::string(SQLiteInList::sql) + " ORDER BY rowid;",
                       bindValues(SQLiteInList(listed)), [](SQLiteStatement& row) { return row.string(0); });
    auto expected = keys;
    expected.push_back("dup");
    EXPECT_EQ(found, expected);

    // Three rows match: 'dup' with 3, 'dup' with 100 and 'Dup' with 3.
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM keyed WHERE number IN " + std::string(SQLiteInList::sql) + ";",
                                 bindValues(SQLiteInList(std::vector<int>{3, 100}))),
              3);

    // SQLite's JSON hands a text back cut at a NUL, where it would match "dup": refused instead.
    EXPECT_THROW(SQLiteInList(std::vector<std::string>{std::string("dup\0licate", 10)}), SQLiteError);
}

} // namespace
} // namespace tessavane

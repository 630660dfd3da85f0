/*
 * Tests the quoting of SQL names and the stricter check for names that are safe as they stand,
 * first on plain strings and then against a real database.
 */
#include "data/database/sql_identifier.h"
#include "data/database/sqlite_database.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

TEST(SQLIdentifierTest, QuotesAndDoublesEmbeddedQuotes)
{
    // Quoting wraps the name and doubles quotes inside it. An empty name gives two quotes, and a
    // lone quote gives four: two around it and two for itself.
    const std::pair<std::string, std::string> cases[] = {
        {"cards", "\"cards\""},   {"", "\"\""}, {"we\"ird", "\"we\"\"ird\""}, {"\"", "\"\"\"\""},
        {"a b;--", "\"a b;--\""},
    };
    for (const auto& [name, quoted] : cases) {
        EXPECT_EQ(SQLIdentifier::quoted(name), quoted) << name;
    }
}

TEST(SQLIdentifierTest, SafeNamesAreLettersMarksNumbersAndUnderscores)
{
    using std::string_view_literals::operator""sv;
    // Letters need not be ASCII: a combining accent and a Roman numeral sign pass. The sv suffix
    // keeps the NUL inside the view, where a plain literal would end before it. The last name is
    // broken UTF-8, a lead byte without its continuation byte.
    const std::pair<std::string_view, bool> cases[] = {
        {"card_variants", true},
        {"Ca\u0301rtas_2", true},
        {"\u00e9t\u00e9", true},
        {"\u2163_sets", true},
        {"", false},
        {"a b", false},
        {"we\"ird", false},
        {"x;--", false},
        {"nul\0"sv, false},
        {"\xc3(", false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(SQLIdentifier::isSafeIdentifier(name), safe) << name;
    }
}

TEST(SQLIdentifierTest, NameHoldingAQuoteStaysOneIdentifier)
{
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "names.sqlite"};
    database.open();
    // If its quote were not doubled, this name would end early and the rest would run as SQL,
    // dropping the table kept.
    const std::string table = "odd\" (x); DROP TABLE kept; --";
    database.execute("CREATE TABLE kept (id INTEGER);");
    database.execute("CREATE TABLE " + SQLIdentifier::quoted(table) + " (" + SQLIdentifier::quoted("c\"ol") +
                     " TEXT);");
    database.execute("INSERT INTO " + SQLIdentifier::quoted(table) + " VALUES ('one');");

    EXPECT_EQ(database.scalarInt("SELECT COUNT(" + SQLIdentifier::quoted("c\"ol") + ") FROM " +
                                 SQLIdentifier::quoted(table) + ";"),
              1);
    // Two hits mean that kept still exists and that the odd name was stored letter for letter.
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('kept', ?);",
                                 [&](SQLiteStatement& s) { s.bind(table, 1); }),
              2);
}

} // namespace
} // namespace tessavane

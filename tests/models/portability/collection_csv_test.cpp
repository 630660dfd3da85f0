/*
 * Checks how a collection is written to CSV text and read back. Cells are escaped and joined into
 * rows, whole exports are laid out for a chosen mode, and text is parsed again, either in one call
 * or piece by piece through a reader that hands over finished rows. The last test covers the two
 * parsers that turn price and date cells into values. Writing and reading are tied together: a
 * guarded formula must come back unchanged once it has been parsed and then unguarded, in that
 * order.
 */
#include "foundation/errors/app_error.h"
#include "models/portability/collection_csv.h"
#include "models/portability/collection_csv_layouts.h"
#include "models/portability/import_date_parser.h"
#include "models/portability/import_money_parser.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CollectionCSV, QuotesOnlyCellsThatNeedItAndDoublesInnerQuotes)
{
    // A comma, a double quote, a line feed or a carriage return puts the cell in quotes; a
    // semicolon, a tab or an accented letter does not.
    const struct {
        const char* cell;
        const char* escaped;
    } cases[] = {
        {"Pikachu", "Pikachu"},
        {"", ""},
        {"Pikachu, Base", "\"Pikachu, Base\""},
        {"The \"Best\" One", "\"The \"\"Best\"\" One\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"Flabébé ; tab\t", "Flabébé ; tab\t"},
    };
    for (const auto& [cell, escaped] : cases) {
        EXPECT_EQ(CollectionCSV::escape(cell), escaped) << cell;
    }
}

TEST(CollectionCSV, RowJoinsEscapedCellsWithoutALineEnd)
{
    // The last cell shows both rules at once: the quotes around d are doubled and an outer pair is
    // added, which gives three on each side.
    EXPECT_EQ(CollectionCSV::row({"a", "b,c", "", "\"d\""}), "a,\"b,c\",,\"\"\"d\"\"\"");
    EXPECT_EQ(CollectionCSV::row({}), "");
}

TEST(CollectionCSV, GuardsFormulasSoTheyReadBackAsWritten)
{
    // An apostrophe goes in front of a leading =, +, -, @, tab or carriage return, but signed
    // numbers such as -5 and +12.50 stay numbers. A cell that already reads '=already gets a
    // second apostrophe, so that taking one off restores it, while 'plain needs none because no
    // formula sign follows.
    const struct {
        const char* cell;
        const char* written;
    } cases[] = {
        {"=cmd", "'=cmd"},           {"+1+1", "'+1+1"},         {"-x", "'-x"},  {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcell", "'\tcell"},       {"\rcell", "\"'\rcell\""}, {"-5", "-5"},   {"+12.50", "+12.50"},
        {"'=already", "''=already"}, {"'plain", "'plain"},      {"a=b", "a=b"},
    };
    for (const auto& [cell, written] : cases) {
        EXPECT_EQ(CollectionCSV::escape(cell), written) << cell;
        const auto rows = CollectionCSV::parse(CollectionCSV::escape(cell));
        // The row count is asserted because rows[0][0] on an empty result would be undefined
        // behaviour.
        ASSERT_EQ(rows.size(), 1u) << cell;
        // Parsing removes the quotes but leaves the apostrophe, so unguarding is a separate step
        // on the parsed cell.
        EXPECT_EQ(CollectionCSV::unguarded(rows[0][0]), cell);
    }
}

TEST(CollectionCSV, ParsesQuotedSectionsLineEndsAndBlankRows)
{
    using Rows = std::vector<std::vector<std::string>>;
    // A row whose cells are all empty, like ",,,", is dropped, a final line end adds no row, and
    // short rows are not padded to the width of others. A quote may also open in mid-cell: ab",c"
    // is the one cell ab,c.
    const struct {
        const char* text;
        Rows rows;
    } cases[] = {
        {"", {}},
        {"a,b", {{"a", "b"}}},
        {"a,b\n", {{"a", "b"}}},
        {"a\n,,,\nb", {{"a"}, {"b"}}},
        {"\"a\"\"b\"", {{"a\"b"}}},
        {"ab\",c\"", {{"ab,c"}}},
        {"\"two\r\nlines\",x\r\ny", {{"two\r\nlines", "x"}, {"y"}}},
        // Every line end ends a row: LF, CR LF and an old Mac's lone CR; inside quotes each stays as written.
        {"a\rb", {{"a"}, {"b"}}},
        {"a\rb\r\nc\nd\r", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a\r\rb", {{"a"}, {"b"}}},
        {"\"x\ry\",z\rw", {{"x\ry", "z"}, {"w"}}},
        {"short\nx,y,z", {{"short"}, {"x", "y", "z"}}},
    };
    for (const auto& [text, rows] : cases) {
        EXPECT_EQ(CollectionCSV::parse(text), rows) << text;
        // The same rows whichever piece a line end falls in.
        Rows fed;
        // Feeding one character at a time splits CR LF pairs and doubled quotes across calls, so
        // the reader has to carry its state from one piece to the next.
        CollectionCSV::Reader reader([&](std::vector<std::string>&& cells) { fed.push_back(std::move(cells)); });
        for (const char character : std::string_view(text)) {
            reader.feed(std::string_view(&character, 1));
        }
        // Text such as "a,b" has no line end, so it takes finish to tell the reader that its last
        // row is complete.
        reader.finish();
        EXPECT_EQ(fed, rows) << text;
    }
}

TEST(CollectionCSV, RefusesAQuoteLeftOpenWithItsLine)
{
    try {
        CollectionCSV::parse("Card Name,Notes\nPikachu,ok\nRaichu,\"never closed\nstill open");
        FAIL() << "an unclosed quote was read";
    } catch (const AppError& error) {
        EXPECT_EQ(error.detail(), "import-unclosed-quote: line 3");
    }
}

TEST(CollectionCSVLayouts, WritesEachModesHeaderAndRowsWithoutAFinalLineFeed)
{
    // The order of these names fixes the cell positions used below: counting from 0, Foil Type is
    // 4, Raw/Graded is 8 and Latest Suggested Condition is 26.
    EXPECT_EQ(CollectionCSV::row(CollectionCSVLayouts::header(CollectionExportMode::fullCollection())),
              "Card Name,Set,Series,Collector Number,Foil Type,Quantity,Condition,Language,Raw/Graded,Grading Company,"
              "Grade,Certification Number,Purchase Price,Purchase Currency,Purchase Date,Storage Location,Favorite,"
              "For Trade,For Sale,Asking Price,Notes,Catalog Provider ID,Internal Card ID,Estimated Value,"
              "Pricing Source,Pricing Updated At,Latest Suggested Condition,Condition Analysis Date");
    EXPECT_EQ(CollectionCSVLayouts::header(CollectionExportMode::tradeList()).size(), 7u);
    EXPECT_EQ(CollectionCSVLayouts::header(CollectionExportMode::saleList()).size(), 10u);
    EXPECT_EQ(CollectionCSVLayouts::header(CollectionExportMode::setChecklist(SetID("s"))).size(), 7u);

    const CollectionExportItem noted{
        .cardName = "Pikachu", .notes = "a\"b", .suggestedConditionMin = "LP", .suggestedConditionMax = "NM"};
    const CollectionExportItem formula{.cardName = "Raichu", .variantName = "1st Edition", .notes = "=cmd"};
    const auto text = CollectionCSVLayouts::text(CollectionExportMode::fullCollection(), {noted, formula});
    EXPECT_NE(text.back(), '\n');
    const auto rows = CollectionCSV::parse(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(text.find(",\"a\"\"b\","), std::string::npos);
    EXPECT_NE(text.find(",'=cmd,"), std::string::npos);
    EXPECT_EQ(rows[1][26], "LP\u2013NM");
    // With no foil type set, the variant's name fills the Foil Type cell.
    EXPECT_EQ(rows[2][4], "1st Edition");
    EXPECT_EQ(rows[2][8], "raw");

    const auto checklist = CollectionCSV::parse(
        CollectionCSVLayouts::text(CollectionExportMode::setChecklist(SetID("s")),
                                   {{.cardName = "A", .quantity = 0}, {.cardName = "B", .quantity = 2}}));
    // Joining two cells checks both at once. Quantity 0 gives "0" and "1", quantity 2 gives "1"
    // and "0", so column 3 is a yes-or-no mark and not the count.
    EXPECT_EQ(checklist[1][3] + checklist[1][6], "01");
    EXPECT_EQ(checklist[2][3] + checklist[2][6], "10");
}

TEST(ImportCellReaders, ReadMoneyAndDatesAsCollectorsWriteThem)
{
    // Currency signs and codes are accepted on either side of the number. When both separators
    // occur, the later one is the decimal mark, so 1.234,56 is 1234.56. A leading zero rules out
    // thousands, which makes 0,125 a fraction although three digits follow.
    const struct {
        const char* text;
        std::optional<const char*> amount;
    } amounts[] = {
        {"$1,234.56", "1234.56"},
        {"1234.56", "1234.56"},
        {"\u20AC 12,50", "12.5"},
        // A lone separator before three digits groups thousands; before one or two it is the decimal mark.
        {"1,234", "1234"},
        {"$1,250", "1250"},
        {"1.250", "1250"},
        {"1,000,000", "1000000"},
        {"1.234,56", "1234.56"},
        {"4,10 \u20AC", "4.1"},
        {"0,125", "0.125"},
        {"12,5", "12.5"},
        {"-5", std::nullopt},
        {"$-5", std::nullopt},
        {"0", "0"},
        {"USD 12", "12"},
        {"12.50 USD", "12.5"},
        {"  ", std::nullopt},
        {"\u00A312", "12"},
        // Forms that read two ways, or not as an amount, give none.
        {"1.234.56", std::nullopt},
        {"1,23,456", std::nullopt},
        {"12 each", std::nullopt},
    };
    for (const auto& [text, amount] : amounts) {
        const auto parsed = ImportMoneyParser::parse(std::string_view(text));
        // Amounts are compared in their printed form, which has no trailing zeros: 12,50 comes out
        // as 12.5.
        EXPECT_EQ(parsed ? std::optional(parsed->description()) : std::nullopt,
                  amount ? std::optional<std::string>(*amount) : std::nullopt)
            << text;
    }
    EXPECT_EQ(ImportMoneyParser::parse(std::nullopt), std::nullopt);

    const auto march5 = ISO8601::date("2024-03-05T00:00:00Z");
    // 03/05/2024 gives no date since either number could be the month, while 15/03/2024 has just
    // one reading because there is no month 15. A time after an ISO date is dropped, and days
    // missing from the calendar, such as 29 February 2023, are refused.
    const struct {
        const char* text;
        std::optional<Timestamp> date;
    } dates[] = {
        {"2024-03-05", march5},
        {"2024-03-05T18:30:00Z", march5},
        {"03/05/2024", std::nullopt},
        {"2024/03/05", march5},
        {"", std::nullopt},
        // As spreadsheets in other locales write them: dotted day first, slashed when the order cannot matter.
        {"05.03.2024", march5},
        {" 5.3.2024 ", march5},
        {"15/03/2024", ISO8601::date("2024-03-15")},
        {"3/15/2024", ISO8601::date("2024-03-15")},
        {"5/5/2024", ISO8601::date("2024-05-05")},
        {"31.02.2024", std::nullopt},
        {"29.02.2023", std::nullopt},
        {"29.02.2024", ISO8601::date("2024-02-29")},
        {"13/13/2024", std::nullopt},
        {"05.03.24", std::nullopt},
        {"5.3.2024 10:00", std::nullopt},
    };
    for (const auto& [text, date] : dates) {
        EXPECT_EQ(ImportDateParser::parseCSV(std::string_view(text)), date) << text;
    }
}

} // namespace
} // namespace tessavane

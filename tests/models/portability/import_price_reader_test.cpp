/*
 * Price cells are checked in three layers: the parser splits a cell into a number and a mark, the
 * marks tell which currencies a sign can name, and the reader settles the currency of a whole
 * CollectionExportItem. The reader rewrites the item in place and returns either a reason to list
 * the row or remarks about cells it dropped. What it took an unclear sign to mean is kept in
 * readings(), so the item and the readings are both looked at after read() has run.
 */
#include "models/portability/import_currency_marks.h"
#include "models/portability/import_money_parser.h"
#include "models/portability/import_price_reader.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Kind = ImportMoneyParser::Amount::Kind;
using Form = ImportMoneyParser::AmountForm;
using Source = ImportCurrencyReading::Source;

TEST(ImportMoneyParser, ReadsTheNumberAndTheCurrencyMarkWrittenWithIt)
{
    // The form decides what a lone separator before three digits means: "1.125" is 1125 for a
    // collector's file and 1.125 for a plain one. "1234,567" is still a decimal in the collector
    // form, as four digits stand before the comma and a thousands group has at most three. With
    // two kinds of separator the last one is the decimal mark, so "EUR 1.234,56" gives 1234.56.
    // Groups of the wrong length, as in "12,34,567", are ambiguous rather than guessed.
    const struct {
        const char* cell;
        Form form;
        Kind kind;
        const char* value;
        const char* mark;
    } cases[] = {
        {"$1,250", Form::collector, Kind::amount, "1250", "$"},
        {"US$ 12.50", Form::collector, Kind::amount, "12.5", "US$"},
        {"4,10 \u20AC", Form::collector, Kind::amount, "4.1", "\u20AC"},
        {"C$5", Form::collector, Kind::amount, "5", "C$"},
        {"12 chf", Form::collector, Kind::amount, "12", "chf"},
        {"EUR 1.234,56", Form::collector, Kind::amount, "1234.56", "EUR"},
        {"\u00A51,000", Form::collector, Kind::amount, "1000", "\u00A5"},
        {"50 kr", Form::collector, Kind::amount, "50", "kr"},
        {"1 250,00 \u20AC", Form::collector, Kind::amount, "1250", "\u20AC"},
        {"1\u00A0250,00", Form::collector, Kind::amount, "1250", ""},
        {"1'250.00", Form::collector, Kind::amount, "1250", ""},
        {"5,-", Form::collector, Kind::amount, "5", ""},
        {",50", Form::collector, Kind::amount, "0.5", ""},
        {"1234,567", Form::collector, Kind::amount, "1234.567", ""},
        // This program's own files write the one separator as the decimal mark, whatever follows it.
        {"1.125", Form::plain, Kind::amount, "1.125", ""},
        {"1.125", Form::collector, Kind::amount, "1125", ""},
        {"1,5", Form::plain, Kind::amount, "1.5", ""},
        {"1.234.56", Form::collector, Kind::ambiguous, "0", ""},
        {"12,34,567", Form::collector, Kind::ambiguous, "0", ""},
        {"1 25", Form::collector, Kind::ambiguous, "0", ""},
        {"1.234,5.6", Form::collector, Kind::ambiguous, "0", ""},
        {"EURO 12", Form::collector, Kind::unreadable, "0", ""},
        {"$12 USD", Form::collector, Kind::unreadable, "0", "$"},
        {"-$5", Form::collector, Kind::unreadable, "0", "$"},
        {"n/a", Form::collector, Kind::unreadable, "0", ""},
        {"12 each", Form::collector, Kind::unreadable, "0", ""},
        {" ", Form::collector, Kind::none, "0", ""},
    };
    // Values are compared as text, and description() drops trailing zeros, so "12.50" is expected
    // as "12.5". Cells without an amount also carry the value 0, which means kind has to be
    // checked before value is used. The mark can survive a failed reading: "$12 USD" is unreadable
    // but still reports "$".
    for (const auto& [cell, form, kind, value, mark] : cases) {
        const auto amount = ImportMoneyParser::read(std::string_view(cell), form);
        EXPECT_EQ(amount.kind, kind) << cell;
        EXPECT_EQ(amount.value.description(), value) << cell;
        EXPECT_EQ(amount.mark, mark) << cell;
    }
}

TEST(ImportCurrencyMarks, TellsSignsThatNameOneCurrencyFromThoseThatNameSeveral)
{
    // These three marks are read through the arrow without a check, so each must have a meaning.
    // Letter case does not matter, as "usd" gives "USD".
    EXPECT_EQ(ImportCurrencyMarks::meaning("\u20AC")->codes, std::vector<std::string_view>{"EUR"});
    EXPECT_EQ(ImportCurrencyMarks::meaning("usd")->codes, std::vector<std::string_view>{"USD"});
    EXPECT_EQ(ImportCurrencyMarks::meaning("A$")->codes, std::vector<std::string_view>{"AUD"});
    const auto dollar = ImportCurrencyMarks::meaning("$");
    // The test stops here if "$" has no meaning, before the lines below reach into an empty
    // optional.
    ASSERT_TRUE(dollar);
    EXPECT_FALSE(dollar->isDefinite());
    EXPECT_EQ(dollar->usual, "USD");
    EXPECT_EQ(ImportCurrencyMarks::meaning("\u00A5")->usual, "JPY");
    // "kr" has a meaning but no usual currency, so nothing can be assumed for it. That differs
    // from "Euro" and "XYZ" below, which have no meaning at all; three capital letters alone do
    // not make a currency.
    EXPECT_FALSE(ImportCurrencyMarks::meaning("kr")->usual);
    EXPECT_FALSE(ImportCurrencyMarks::meaning("Euro"));
    EXPECT_FALSE(ImportCurrencyMarks::meaning("XYZ"));
}

TEST(ImportPriceReader, SetsTheCopysCurrencyFromItsCellsAndListsWhatItCannotTell)
{
    // An empty optional is a cell the file does not have, which the outcome shows as "-".
    struct Row {
        std::optional<std::string> price;
        std::optional<std::string> currency;
        std::optional<std::string> asking;
        std::optional<std::string> estimate;
    };
    // An unclear sign is settled in steps: by the currency column, then by the user's currency if
    // the sign can name it, then by its usual meaning. So "$" is AUD beside an "AUD" column even
    // for a USD user, CAD for a CAD user and USD for a EUR user. "50 kr" with a USD user passes
    // none of these steps and the row is listed. A definite sign adds no reading, since nothing
    // was assumed.
    const struct {
        const char* what;
        Row row;
        const char* userCurrency;
        // The purchase price, currency, asking price and estimate after reading, or the reason the row is listed.
        std::string outcome;
        std::vector<ImportCurrencyReading> readings;
    } cases[] = {
        {"a definite sign", {"4,10 \u20AC", {}, {}, {}}, "USD", "4.1 EUR - -", {}},
        {"a dollar for the user's currency",
         {"$1,250", {}, {}, {}},
         "CAD",
         "1250 CAD - -",
         {{"$", "CAD", Source::userCurrency}}},
        {"a dollar taken as its usual one",
         {"$1,250", {}, {}, {}},
         "EUR",
         "1250 USD - -",
         {{"$", "USD", Source::usualMeaning}}},
        {"a dollar the column names",
         {"$12", "AUD", {}, {}},
         "USD",
         "12 AUD - -",
         {{"$", "AUD", Source::currencyColumn}}},
        {"a column the sign contradicts", {"\u20AC12", "USD", {}, {}}, "USD", "currency-differs: \u20AC12", {}},
        {"a dollar against a euro column", {"$12", "eur", {}, {}}, "USD", "currency-differs: $12", {}},
        {"an asking price in the purchase currency", {"\u00A31", {}, "\u00A32", {}}, "USD", "1 GBP 2 -", {}},
        {"an asking price in another", {"\u00A31", {}, "\u20AC2", {}}, "USD", "currency-differs: \u20AC2", {}},
        {"a listed row's dollar is not said to be read",
         {"$1", {}, "\u20AC2", {}},
         "USD",
         "currency-differs: \u20AC2",
         {}},
        {"an asking price alone sets the currency", {{}, {}, "2 EUR", {}}, "USD", "- EUR 2 -", {}},
        {"an estimate in the user's currency",
         {{}, {}, {}, "$3"},
         "USD",
         "- - - 3",
         {{"$", "USD", Source::userCurrency}}},
        {"an estimate in another", {{}, {}, {}, "\u20AC3"}, "USD", "currency-differs: \u20AC3", {}},
        {"kronor nothing tells", {"50 kr", {}, {}, {}}, "USD", "currency-unclear: 50 kr", {}},
        {"kronor the user's currency tells",
         {"50 kr", {}, {}, {}},
         "SEK",
         "50 SEK - -",
         {{"kr", "SEK", Source::userCurrency}}},
        {"an amount that reads two ways", {"1.234.56", {}, {}, {}}, "USD", "ambiguous-price: 1.234.56", {}},
        {"a currency column of its own words", {"12", "Dollars", {}, {}}, "USD", "12 Dollars - -", {}},
        {"no sign at all", {"12.5", {}, {}, {}}, "USD", "12.5 - - -", {}},
    };
    for (const auto& [what, row, userCurrency, outcome, readings] : cases) {
        CollectionExportItem item;
        item.purchasePrice = row.price;
        item.purchaseCurrency = row.currency;
        item.askingPrice = row.asking;
        // Standing alone, an estimate is held to the user's currency and leaves the purchase
        // currency empty, so "$3" for a USD user ends as "- - - 3". An asking price alone does set
        // the purchase currency.
        item.estimatedValue = row.estimate;
        // A new reader for each row keeps readings() to the marks of that row.
        ImportPriceReader reader(userCurrency);
        const auto read = reader.read(item);
        const auto shown = [](const std::optional<std::string>& text) { return text.value_or("-"); };
        // A review reason replaces the joined cells, so for a listed row the state of the item is
        // not looked at. Otherwise the four fields are joined after read() has changed them, for
        // example "1250 CAD - -" from "$1,250".
        EXPECT_EQ(read.reviewReason.value_or(shown(item.purchasePrice) + " " + shown(item.purchaseCurrency) + " " +
                                             shown(item.askingPrice) + " " + shown(item.estimatedValue)),
                  outcome)
            << what;
        EXPECT_EQ(reader.readings(), readings) << what;
    }

    CollectionExportItem unread;
    // An unreadable amount does not list the row, unlike an ambiguous one. The cell is emptied and
    // its text moves into a remark, the purchase price before the asking price.
    unread.purchasePrice = "twelve";
    unread.askingPrice = "-5";
    ImportPriceReader reader("USD");
    const auto read = reader.read(unread);
    EXPECT_FALSE(read.reviewReason);
    EXPECT_EQ(read.remarks, (std::vector<std::string>{"price-unread:twelve", "price-unread:-5"}));
    EXPECT_FALSE(unread.purchasePrice || unread.askingPrice) << "a cell that holds no amount comes in without one";
}

} // namespace
} // namespace tessavane

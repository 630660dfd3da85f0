/*
 * Checks which texts are read as decimal amounts and how an amount is written back for editing,
 * each over a table of rows.
 */
#include "foundation/money/decimal_money.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

// The whole text must be a number with a point as the decimal mark: grouping commas, spaces,
// currency signs and trailing words give no value instead of a partial one. The value is compared
// in its shortest form, so 12.50 comes back as 12.5.
TEST(DecimalMoneyTest, DecodesPOSIXDecimalTextOnly)
{
    const struct {
        std::optional<std::string> text;
        std::optional<std::string> value;
    } cases[] = {
        {"12.50", "12.5"},
        {"-0.5", "-0.5"},
        {"0", "0"},
        {"1e2", "100"},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"12,50", std::nullopt},
        {"1,234.50", std::nullopt},
        {" 12.5", std::nullopt},
        {"12.5 EUR", std::nullopt},
        {"$12.50", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text.value_or("<absent>"));
        const auto decoded = DecimalMoney::decode(testCase.text);
        ASSERT_EQ(decoded.has_value(), testCase.value.has_value());
        if (decoded) {
            EXPECT_EQ(decoded->description(), *testCase.value);
        }
    }
}

// The currency sets a minimum and does not round: 12.505 USD keeps three digits. JPY pads to none,
// KWD to three, and an empty or malformed code to two.
TEST(DecimalMoneyTest, EditableTextShowsAtLeastTheCurrencysFractionDigits)
{
    const struct {
        const char* amount;
        const char* currency;
        const char* text;
    } cases[] = {
        {"12.5", "USD", "12.50"},     {"12", "EUR", "12.00"},      {"0", "USD", "0.00"},
        {"-3.1", "usd", "-3.10"},     {"12.505", "USD", "12.505"}, {"1200", "JPY", "1200"},
        {"1200.5", "JPY", "1200.5"},  {"7.1", "KWD", "7.100"},     {"12.5", "", "12.50"},
        {"12.5", "dollars", "12.50"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.amount) + " " + testCase.currency);
        EXPECT_EQ(DecimalMoney::editableText(*Decimal::fromString(testCase.amount), testCase.currency), testCase.text);
    }
}

} // namespace
} // namespace tessavane

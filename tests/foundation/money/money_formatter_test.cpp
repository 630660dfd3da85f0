/*
 * Checks how amounts and fractions are turned into text for a given locale, and for ICU's default
 * locale when none is given. Expected texts spell out the non-ASCII spaces and currency signs as
 * escapes, since some look alike on screen but must match exactly. For display and percent an
 * absent input gives an absent text.
 */
#include "foundation/money/money_formatter.h"

#include <gtest/gtest.h>
#include <string>
#include <unicode/locid.h>

namespace tessavane {
namespace {

// Throws when the text is no number, so a mistyped table row fails the test instead of passing as
// an absent amount.
Decimal moneyFormatterDec(std::string_view text)
{
    return Decimal::fromString(text).value();
}

// JPY gets two digits like the other currencies, and the exact half in 1234567.125 goes to the
// even digit, giving .12. The currency code may be lowercase.
TEST(MoneyFormatterTest, DisplaysTwoFractionDigitsInTheLocaleStyle)
{
    const struct {
        std::string amount;
        std::string currency;
        std::string locale;
        std::string text;
    } cases[] = {
        {"3", "USD", "en_US", "$3.00"},
        {"3", "EUR", "en_US", "\u20ac3.00"},
        {"1234567.125", "USD", "en_US", "$1,234,567.12"},
        {"-0.5", "USD", "en_US", "-$0.50"},
        {"3", "EUR", "de_DE", "3,00\u00a0\u20ac"},
        {"1234567.125", "EUR", "de_DE", "1.234.567,12\u00a0\u20ac"},
        {"3", "JPY", "ja_JP", "\uffe53.00"},
        {"1234.5", "EUR", "fr_FR", "1\u202f234,50\u00a0\u20ac"},
        {"3", "usd", "en_US", "$3.00"},
        // A malformed code shows the amount with the generic currency sign rather than failing.
        {"3", "US$", "en_US", "\u00a43.00"},
        {"3", "", "en_US", "\u00a43.00"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.amount + " " + testCase.currency + " " + testCase.locale);
        EXPECT_EQ(MoneyFormatter::display(moneyFormatterDec(testCase.amount), testCase.currency, testCase.locale),
                  testCase.text);
    }
    EXPECT_EQ(MoneyFormatter::display(std::nullopt, "USD", "en_US"), std::nullopt);
    EXPECT_EQ(MoneyFormatter::display(std::nullopt, "USD"), std::nullopt);
}

TEST(MoneyFormatterTest, SignedDisplayPutsItsOwnSignBeforeTheMagnitude)
{
    EXPECT_EQ(MoneyFormatter::signedDisplay(moneyFormatterDec("-4.2"), "USD", "en_US"), "-$4.20");
    // The sign comes first in each of these locales, even where the currency follows the number.
    // Zero gets no sign at all.
    for (const std::string locale : {"en_US", "de_DE", "fr_FR", "ja_JP"}) {
        SCOPED_TRACE(locale);
        const auto magnitude = *MoneyFormatter::display(moneyFormatterDec("4.2"), "EUR", locale);
        EXPECT_EQ(MoneyFormatter::signedDisplay(moneyFormatterDec("-4.2"), "EUR", locale), "-" + magnitude);
        EXPECT_EQ(MoneyFormatter::signedDisplay(moneyFormatterDec("4.2"), "EUR", locale), "+" + magnitude);
        EXPECT_EQ(MoneyFormatter::signedDisplay(Decimal(0), "EUR", locale),
                  *MoneyFormatter::display(Decimal(0), "EUR", locale));
    }
}

// The fraction is multiplied by a hundred and shown with one digit: 0.1234 is 12.34 and gives
// 12.3%. The digit stays when it is zero, as in 100.0%.
TEST(MoneyFormatterTest, PercentShowsOneFractionDigitOfHundredths)
{
    const struct {
        std::string fraction;
        std::string locale;
        std::string text;
    } cases[] = {
        {"0.1234", "en_US", "12.3%"}, {"0.125", "en_US", "12.5%"},        {"1", "en_US", "100.0%"},
        {"-0.05", "en_US", "-5.0%"},  {"0.1234", "de_DE", "12,3\u00a0%"}, {"0.1234", "fr_FR", "12,3\u00a0%"},
        {"0.1234", "ja_JP", "12.3%"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fraction + " " + testCase.locale);
        EXPECT_EQ(MoneyFormatter::percent(moneyFormatterDec(testCase.fraction), testCase.locale), testCase.text);
    }
    EXPECT_EQ(MoneyFormatter::percent(std::nullopt), std::nullopt);
}

TEST(MoneyFormatterTest, FormsWithoutALocaleFollowTheCurrentLocale)
{
    // The default locale belongs to the whole process, so it is saved here and put back at the
    // end; calls without a locale in other tests would otherwise turn German.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(MoneyFormatter::display(Decimal(3), "EUR"), "3,00\u00a0\u20ac");
    EXPECT_EQ(MoneyFormatter::signedDisplay(moneyFormatterDec("-3"), "EUR"), "-3,00\u00a0\u20ac");
    EXPECT_EQ(MoneyFormatter::percent(moneyFormatterDec("0.1234")), "12,3\u00a0%");
    icu::Locale::setDefault(previous, status);
}

} // namespace
} // namespace tessavane

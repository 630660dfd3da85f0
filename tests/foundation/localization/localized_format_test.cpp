/*
 * Pins formatLocalized: specifiers are filled from typed arguments, in order or by position, and
 * numbers are written by the current ICU locale.
 */
#include "foundation/localization/localized_format.h"
#include "foundation/scoped_icu_locale.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(LocalizedFormatTest, FillsSpecifiersInOrderOrByPosition)
{
    testing::ScopedICULocale english("en_US");
    // "%%" becomes one percent sign, while a "%" that starts no supported specifier stays as
    // written, "%s" included. A specifier is filled only by an argument of its own kind, so "%@"
    // does not accept a number. Surplus arguments are ignored.
    const struct {
        const char* format;
        std::vector<FormatArgument> arguments;
        const char* expected;
    } cases[] = {
        {"%lld of %lld", {std::int64_t{1}, std::int64_t{2}}, "1 of 2"},
        {"Move %lld cards to %@?", {std::int64_t{3}, std::string("Binder")}, "Move 3 cards to Binder?"},
        {"%2$@: %1$lld", {std::int64_t{3}, std::string("Pikachu")}, "Pikachu: 3"},
        {"%ld and %d", {std::int64_t{4}, std::int64_t{5}}, "4 and 5"},
        {"%lld", {std::int64_t{1234567}}, "1,234,567"},
        {"%lld", {std::int64_t{-42}}, "-42"},
        {"100%%", {}, "100%"},
        {"50% off, %s, %", {}, "50% off, %s, %"},
        // Missing or mismatched arguments leave the specifier for the caller's check.
        {"%lld and %lld", {std::int64_t{1}}, "1 and %lld"},
        {"%@", {std::int64_t{1}}, "%@"},
        {"%lld", {std::string("x")}, "%lld"},
        {"%3$lld", {std::int64_t{1}}, "%3$lld"},
        {"Fixed sentence", {std::int64_t{1}}, "Fixed sentence"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(formatLocalized(testCase.format, testCase.arguments), testCase.expected) << testCase.format;
    }
}

TEST(LocalizedFormatTest, WritesNumbersWithTheCurrentLocale)
{
    // German groups digits with dots, so the separators must come from the locale and not from the
    // format.
    testing::ScopedICULocale german("de_DE");
    EXPECT_EQ(formatLocalized("%lld Karten", {std::int64_t{1234567}}), "1.234.567 Karten");
}

} // namespace
} // namespace tessavane

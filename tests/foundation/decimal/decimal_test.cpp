/*
 * Pins down a decimal type with at most 38 significant digits and 38 fraction digits through
 * tables of exact inputs and results. A helper parses the texts, and results are mostly compared
 * as text, which shows the digits that were kept. Parsing and plain arithmetic round half-even,
 * and a magnitude of 10^38 or more is refused: parsing returns nothing, arithmetic throws. The
 * rest covers ordering, hashing, and the passage through doubles and JSON.
 */
#include "foundation/decimal/decimal.h"
#include "foundation/json/json_coding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {
namespace {

using Mode = Decimal::RoundingMode;

// Turns a table text into a value. Bad text records a failure and yields a default Decimal, so the
// remaining rows still run.
Decimal dec(std::string_view text)
{
    const auto value = Decimal::fromString(text);
    if (!value) {
        ADD_FAILURE() << "not a decimal: " << text;
        return {};
    }
    return *value;
}

const std::string tiny = "0.00000000000000000000000000000000000001"; // 10^-38
const std::string twoTiny = "0.00000000000000000000000000000000000002";
// Thirty-eight nines, 10^38 - 1: adding 1 overflows.
const std::string largest = "99999999999999999999999999999999999999";

// The text form is what hashes and sync payloads are built from: every row here is a fixed promise.
TEST(DecimalTest, TextFormIsGolden)
{
    // Ties go to the even neighbour. 5e-39 lies halfway between 0 and 10^-38 and gives 0, while
    // 1.5e-38 and 2.5e-38 both give 2 * 10^-38. A tie after a 9 carries and leaves a trailing zero
    // that is dropped: ...5679 followed by 5 becomes ...568. Digits far beyond the 39th still
    // count, since a single 1 there turns a tie into a round up.
    const struct {
        std::string input;
        std::string text;
    } cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"-0.000", "0"},
        {"0e999999999999", "0"},
        {"00012.5000", "12.5"},
        {"12.50", "12.5"},
        {"-0.5", "-0.5"},
        {".5", "0.5"},
        {"-.25", "-0.25"},
        {"5.", "5"},
        {"+7", "7"},
        {"1000", "1000"},
        {"1e3", "1000"},
        {"1.5E-3", "0.0015"},
        {"-2.5e+2", "-250"},
        {"0.001", "0.001"},
        {"123456789012345678901234567890.12345678", "123456789012345678901234567890.12345678"},
        {largest, largest},
        {"9.9999999999999999999999999999999999999e37", largest},
        {"1e-38", tiny},
        // Beyond 38 significant digits or 38 fraction digits the value is rounded half-even.
        {"1.23456789012345678901234567890123456785", "1.2345678901234567890123456789012345678"},
        {"1.23456789012345678901234567890123456795", "1.234567890123456789012345678901234568"},
        {"4e-39", "0"},
        {"5e-39", "0"},
        {"6e-39", tiny},
        {"1.5e-38", twoTiny},
        {"2.5e-38", twoTiny},
        {"1e-999999999999", "0"},
        // A tie at the 39th digit broken by a non-zero digit far past it.
        {"1." + std::string(37, '0') + "5" + std::string(120, '0') + "1", "1." + std::string(36, '0') + "1"},
        {"1." + std::string(37, '0') + "5" + std::string(120, '0'), "1"},
        {"0." + std::string(200, '0') + "1", "0"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.input);
        // Text is compared rather than value, because equality would not notice a kept trailing
        // zero or a minus sign on zero.
        EXPECT_EQ(dec(testCase.input).description(), testCase.text);
    }
}

TEST(DecimalTest, IntegersConvertExactly)
{
    EXPECT_EQ(Decimal(0).description(), "0");
    EXPECT_EQ(Decimal(100).description(), "100");
    EXPECT_EQ(Decimal(-42).description(), "-42");
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).description(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).description(), "18446744073709551615");
    EXPECT_EQ(Decimal(100), dec("1e2"));
}

TEST(DecimalTest, PlainTextReadsAsTheSameValueAsItsExponentSpelling)
{
    // Plain texts of up to 19 digits take a shorter road than texts with an exponent; both give the same value in
    // every respect (equality, text, hash), wherever the road changes.
    for (const std::string text :
         {"0", "-0", "0.000", "12.50", "-12.50", "007.10", ".5", "5.", "1000", "0.001", "1234567890123456789",
          "123456789012345678.9", "0.0000000000000000001", "9999999999999999999", "10000000000000000000",
          "12345678901234567890", "0.00000000000000000000000000000000000001", "1.000000000000000000", "+3.25"}) {
        const auto plain = Decimal::fromString(text);
        // Adding e0 leaves the value alone but forces the road for exponents. The rows
        // 9999999999999999999 and 10000000000000000000, of 19 and 20 digits, sit on either side of
        // the change.
        const auto spelledWithExponent = Decimal::fromString(text + "e0");
        ASSERT_TRUE(plain.has_value()) << text;
        ASSERT_TRUE(spelledWithExponent.has_value()) << text;
        EXPECT_EQ(*plain, *spelledWithExponent) << text;
        EXPECT_EQ(plain->description(), spelledWithExponent->description()) << text;
        EXPECT_EQ(plain->hashValue(), spelledWithExponent->hashValue()) << text;
        EXPECT_EQ(plain->isNegative(), spelledWithExponent->isNegative()) << text;
    }
    EXPECT_EQ(dec("12.50").description(), "12.5");
    EXPECT_EQ(dec("-0.0").description(), "0");
    EXPECT_EQ(dec("9999999999999999999").description(), "9999999999999999999");
}

TEST(DecimalTest, RejectsTextThatIsNotOneNumber)
{
    // Rejection means nullopt, not an exception. The size rows show the upper edge: 1e38 needs 39
    // digits, and the largest value with .5 added is a tie after an odd digit, so it would round
    // up to 10^38. Exponents far too large are refused, whereas far too small ones are read as 0
    // in the golden table.
    const std::vector<std::string> rejected = {"",
                                               "-",
                                               "+",
                                               ".",
                                               "-.",
                                               "1.2.3",
                                               "1,5",
                                               "12,50",
                                               " 1",
                                               "1 ",
                                               "1\n",
                                               "1e",
                                               "1e+",
                                               "e5",
                                               "0x10",
                                               "NaN",
                                               "inf",
                                               "--1",
                                               "+-1",
                                               "1_000",
                                               "1e5.5",
                                               "1 000",
                                               "\xd9\xa1",
                                               "\xef\xbc\x91",
                                               "1e38",
                                               "-1e38",
                                               "1e39",
                                               largest + "0",
                                               largest + ".5",
                                               "1" + std::string(150, '0'),
                                               "1e999999999999"};
    for (const auto& text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::fromString(text).has_value());
    }
}

TEST(DecimalTest, ComparesValuesNotSpellings)
{
    EXPECT_EQ(dec("1.0"), dec("1.00"));
    EXPECT_EQ(dec("1.0"), Decimal(1));
    EXPECT_EQ(dec("-0"), Decimal(0));
    // Must be strictly ascending, since expected results are taken from the positions. 0.1 and its
    // neighbour differ only in the 38th fraction digit, so a comparison through double would call
    // them equal.
    const std::vector<std::string> ascending = {
        "-" + largest, "-10", "-1",   "-0.5", "0", tiny, "0.001", "0.1", "0.10000000000000000000000000000000000001",
        "1",           "10",  "1e37", largest};
    for (std::size_t lower = 0; lower < ascending.size(); ++lower) {
        for (std::size_t upper = 0; upper < ascending.size(); ++upper) {
            SCOPED_TRACE(ascending[lower] + " vs " + ascending[upper]);
            // Each pair is tried in both directions and each value against itself, so less,
            // greater and equal all come up.
            EXPECT_EQ(dec(ascending[lower]) <=> dec(ascending[upper]), lower <=> upper);
        }
    }
    const std::unordered_set<Decimal> values = {dec("1"), dec("1.0"), dec("1.000"), Decimal(1), dec("10e-1")};
    // A single entry needs equal hashes as well as equality; a hash that depended on spelling
    // could leave 1 and 1.0 as separate keys.
    EXPECT_EQ(values.size(), 1U);
}

TEST(DecimalTest, AddsSubtractsAndMultipliesExactly)
{
    // The long product has exactly 38 digits and is kept whole. At 10^37 no digit is left for a
    // fraction: adding 0.5 is a tie that stays at the even ...0, while the same 0.5 on ...1 goes
    // up to ...2. Below the fraction limit, 10^-20 * 10^-20 = 10^-40 becomes 0.
    const struct {
        std::string lhs;
        char operation;
        std::string rhs;
        std::string result;
    } cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"1", '-', "1.00", "0"},
        {"-5.5", '+', "2.25", "-3.25"},
        {"2.5", '-', "-2.5", "5"},
        {"0.01", '-', "0.02", "-0.01"},
        {"1.1", '*', "1.1", "1.21"},
        {"-0.5", '*', "4", "-2"},
        {"-0.5", '*', "-0.5", "0.25"},
        {"0", '*', "-3", "0"},
        {"1234567890123456789", '*', "9876543210987654321", "12193263113702179522374638011112635269"},
        // Results that need a 39th digit or digits below 10^-38 are rounded half-even.
        {"0.00000000000000000001", '*', "0.00000000000000000001", "0"},
        {"10000000000000000000000000000000000000", '+', "0.1", "10000000000000000000000000000000000000"},
        {"10000000000000000000000000000000000000", '+', "0.5", "10000000000000000000000000000000000000"},
        {"10000000000000000000000000000000000001", '+', "0.5", "10000000000000000000000000000000000002"},
        {tiny, '*', "0.5", "0"},
        {tiny, '*', "1.5", twoTiny},
        {largest, '-', largest, "0"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.lhs + " " + testCase.operation + " " + testCase.rhs);
        const auto lhs = dec(testCase.lhs);
        const auto rhs = dec(testCase.rhs);
        const auto result = testCase.operation == '+' ? lhs + rhs : testCase.operation == '-' ? lhs - rhs : lhs * rhs;
        EXPECT_EQ(result.description(), testCase.result);
    }
}

TEST(DecimalTest, ArithmeticIdentitiesHold)
{
    // Small enough that each sum and product fits without rounding: 10^15 + 10^-10 takes 26
    // digits, and the square of the last sample at most 36. A sample that forced rounding could
    // break (a + b) - b == a.
    const std::vector<Decimal> samples = {dec("0"),
                                          dec("1"),
                                          dec("-1"),
                                          dec("0.01"),
                                          dec("-12.5"),
                                          dec("99.99"),
                                          dec("1e15"),
                                          dec("-3.14159"),
                                          dec("1e-10"),
                                          Decimal(7),
                                          dec("123456789.987654321")};
    for (const auto& a : samples) {
        EXPECT_EQ(-(-a), a);
        EXPECT_EQ(a - a, Decimal(0));
        EXPECT_EQ(a * Decimal(1), a);
        EXPECT_EQ(a + Decimal(0), a);
        EXPECT_EQ(a.magnitude(), a < Decimal(0) ? -a : a);
        for (const auto& b : samples) {
            SCOPED_TRACE(a.description() + ", " + b.description());
            EXPECT_EQ(a + b, b + a);
            EXPECT_EQ(a * b, b * a);
            EXPECT_EQ((a + b) - b, a);
            EXPECT_EQ(a - b, -(b - a));
            if (!b.isZero()) {
                EXPECT_EQ((a * b).divided(b, 38), a);
            }
        }
    }
}

TEST(DecimalTest, OverflowOfTheIntegerPartThrows)
{
    EXPECT_THROW(dec(largest) + Decimal(1), std::overflow_error);
    EXPECT_THROW(-dec(largest) - Decimal(1), std::overflow_error);
    EXPECT_THROW(dec(largest) + dec("0.5"), std::overflow_error); // rounds up to 10^38
    EXPECT_THROW(dec("1e20") * dec("1e20"), std::overflow_error);
    // The scale does not matter here: 10^37 / 0.1 = 10^38 is one more than the largest value.
    EXPECT_THROW(dec("1e37").divided(dec("0.1"), 0), std::overflow_error);
    // The limit applies after rounding: 0.4 is dropped and the value stays, while 0.5 above
    // carried it to 10^38.
    EXPECT_EQ(dec(largest) + dec("0.4"), dec(largest));
}

TEST(DecimalTest, RoundsToAScaleByTheNamedRule)
{
    // Half-even looks at the last kept digit: 2.345 stays at 2.34, 2.355 goes to 2.36. Half-up
    // moves ties away from zero, so -2.345 gives -2.35. Only exact ties count: 2.3451 goes up
    // under half-even, and 2.3449 goes down under half-up, which rounding digit by digit would
    // turn into 2.35. A larger scale adds no zeros.
    const struct {
        std::string value;
        int scale;
        Mode mode;
        std::string result;
    } cases[] = {
        {"2.345", 2, Mode::halfEven, "2.34"},   {"2.345", 2, Mode::halfUp, "2.35"},
        {"2.355", 2, Mode::halfEven, "2.36"},   {"2.355", 2, Mode::halfUp, "2.36"},
        {"-2.345", 2, Mode::halfEven, "-2.34"}, {"-2.345", 2, Mode::halfUp, "-2.35"},
        {"2.3451", 2, Mode::halfEven, "2.35"},  {"2.3449", 2, Mode::halfUp, "2.34"},
        {"0.5", 0, Mode::halfEven, "0"},        {"0.5", 0, Mode::halfUp, "1"},
        {"1.5", 0, Mode::halfEven, "2"},        {"-0.4", 0, Mode::halfUp, "0"},
        {"9.995", 2, Mode::halfUp, "10"},       {"123.456", 5, Mode::halfEven, "123.456"},
        {tiny, 38, Mode::halfUp, tiny},         {"0.000001", 0, Mode::halfUp, "0"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.value + " to " + std::to_string(testCase.scale));
        EXPECT_EQ(dec(testCase.value).rounded(testCase.scale, testCase.mode).description(), testCase.result);
    }
    // Scales run from 0 to 38, and both neighbours of that range throw.
    EXPECT_THROW(dec("1").rounded(-1), std::invalid_argument);
    EXPECT_THROW(dec("1").rounded(39), std::invalid_argument);
}

TEST(DecimalTest, DividesWithOneRounding)
{
    // An empty result stands for an expected overflow. 1 / 8 = 0.125 separates the modes at scale
    // 2, as 10 / 4 = 2.5 does at scale 0. The 38-digit limit can cut in before the scale: -2.5 /
    // 1.37 keeps 37 fraction digits of the 38 asked for, and the last row has 33 integer digits,
    // leaving room for 5 of 7.
    const struct {
        std::string dividend;
        std::string divisor;
        int scale;
        Mode mode;
        std::string result;
    } cases[] = {
        {"1", "3", 2, Mode::halfEven, "0.33"},
        {"2", "3", 2, Mode::halfEven, "0.67"},
        {"1", "8", 2, Mode::halfEven, "0.12"},
        {"1", "8", 2, Mode::halfUp, "0.13"},
        {"-1", "8", 2, Mode::halfUp, "-0.13"},
        {"10", "4", 0, Mode::halfEven, "2"},
        {"10", "4", 0, Mode::halfUp, "3"},
        {"1", "-3", 38, Mode::halfEven, "-0.33333333333333333333333333333333333333"},
        {"100", "0.01", 0, Mode::halfEven, "10000"},
        {"0.0001", "1000000", 2, Mode::halfEven, "0"},
        {"0", "7", 5, Mode::halfEven, "0"},
        {"1e-38", "1e37", 38, Mode::halfEven, "0"},
        {largest, tiny, 0, Mode::halfEven, ""},
        // Divisors wider than one 64-bit word, with dividends inside and beyond 128 bits.
        {"123456789012345678901234567890", "98765432109876543210", 5, Mode::halfEven, "1249999988.60938"},
        {"7", "98765432109876543210", 38, Mode::halfEven, "0.0000000000000000000708749999920265625"},
        {"-2.5", "1.37", 38, Mode::halfEven, "-1.8248175182481751824817518248175182482"},
        // More digits than fit: rounded once at the 38th digit, not first at the scale (which would give ...84).
        {"53720202906927392289829828425871900943", "96595", 7, Mode::halfEven,
         "556138546580334306018218628561228.85183"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.dividend + " / " + testCase.divisor);
        // Kept as a callable so that the throwing rows can run inside EXPECT_THROW.
        const auto divide = [&] {
            return dec(testCase.dividend).divided(dec(testCase.divisor), testCase.scale, testCase.mode);
        };
        if (testCase.result.empty()) {
            EXPECT_THROW(divide(), std::overflow_error);
        } else {
            EXPECT_EQ(divide().description(), testCase.result);
        }
    }
    EXPECT_THROW(dec("1").divided(Decimal(0), 2), std::domain_error);
    EXPECT_THROW(dec("1").divided(Decimal(3), 39), std::invalid_argument);
}

TEST(DecimalTest, ReadsDoublesAsTheirShortestText)
{
    // The text is the shortest that reads back as the same double, not the exact binary value: 0.1
    // gives 0.1, and 0.1 + 0.2 keeps its visible 0.30000000000000004. 5e-324 is far below half of
    // 10^-38 and becomes 0.
    const struct {
        double value;
        std::string text;
    } cases[] = {
        {0.1, "0.1"},
        {12.5, "12.5"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "100000000000000000000"},
        {-123456789.125, "-123456789.125"},
        {1e-38, tiny},
        {5e-324, "0"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(Decimal::fromDouble(testCase.value).description(), testCase.text);
        // A value rounded away to 0 cannot return, so the way back is asked only from 10^-38
        // upwards.
        if (std::abs(testCase.value) >= 1e-38) {
            EXPECT_EQ(Decimal::fromDouble(testCase.value).toDouble(), testCase.value);
        }
    }
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), std::invalid_argument);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(Decimal::fromDouble(1e38), std::overflow_error);
    // Read back from storage, what a decimal cannot hold is unknown, never a failure.
    for (const std::optional<double> stored :
         {std::optional<double>(), std::optional(std::nan("")), std::optional(-HUGE_VAL), std::optional(1e38)}) {
        // NaN, an infinity and 1e38, the kinds of value that make fromDouble throw, give nullopt
        // here, as does an absent value.
        EXPECT_EQ(Decimal::fromStoredDouble(stored), std::nullopt);
    }
    EXPECT_EQ(Decimal::fromStoredDouble(0.1), dec("0.1"));
    EXPECT_EQ(dec("12.345").toDouble(), 12.345);
    // The nearest double to 10^38 - 1 is 1e38 itself, which fromDouble refuses, so the largest
    // value does not survive a trip through double.
    EXPECT_EQ(dec(largest).toDouble(), 1e38);
}

TEST(DecimalTest, JSONHoldsTheTextForm)
{
    const nlohmann::json encoded = dec("-12.50");
    EXPECT_EQ(encoded, nlohmann::json("-12.5"));
    // The string form carries all 38 digits; a JSON number read as a double would lose more than
    // half of them.
    EXPECT_EQ(nlohmann::json(dec(largest)).get<Decimal>(), dec(largest));

    EXPECT_EQ(nlohmann::json("0.10").get<Decimal>(), dec("0.1"));
    EXPECT_EQ(nlohmann::json(-7).get<Decimal>(), Decimal(-7));
    // Lies beyond the signed 64-bit range, so reading unsigned numbers as int64 would give a wrong
    // value.
    EXPECT_EQ(nlohmann::json(std::numeric_limits<std::uint64_t>::max()).get<Decimal>(),
              Decimal(std::numeric_limits<std::uint64_t>::max()));
    EXPECT_EQ(nlohmann::json(0.1).get<Decimal>(), dec("0.1"));
    for (const auto& bad :
         {nlohmann::json("12,5"), nlohmann::json(true), nlohmann::json(nullptr), nlohmann::json::object()}) {
        SCOPED_TRACE(bad.dump());
        // Wrong types and unreadable text end in one error type, with no default value for null or
        // true.
        EXPECT_THROW(bad.get<Decimal>(), JSONCoding::DecodingError);
    }
}

} // namespace
} // namespace tessavane

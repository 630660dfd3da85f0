#include "foundation/money/decimal_money.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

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

} // namespace
} // namespace tessavane

#include "domain/models/catalog/collector_number_parser.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CollectorNumberParserTest, RepairsLookAlikesExceptInSetPrefixes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"o25", "025"}, {"TG O5", "TG05"}, {"SV O45", "SV045"}, {"S5", "55"},
        {"S12", "512"}, {"l98", "198"},    {"|2", "12"},        {"sv 1", "SV1"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CollectorNumberParser::normalizeComponent(text), expected) << text;
    }
}

TEST(CollectorNumberParserTest, NumericValueOfWholeOrTrailingDigits)
{
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {"025", 25},      {"TG05", 5},           {"SV045", 45},
        {"A12345", 2345}, {"12A", std::nullopt}, {"", std::nullopt},
        {"-7", -7},       {"+0198", 198},        {"99999999999999999999", 9999},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CollectorNumberParser::numericValue(text), expected) << text;
    }
}

} // namespace
} // namespace tessavane

/*
 * Checks how typed price text is read under a given decimal separator, keeping "nothing entered"
 * apart from "cannot be read".
 */
#include "models/collection/collection_price_text.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CollectionPriceTextTest, ReadsAPointAndTheLocalesSeparator)
{
    struct Case {
        const char* text;
        const char* separator;
        // Blank text is readable with no value; bad text is unreadable with no value. A caller
        // must look at this flag before taking an empty value to mean that the price was cleared.
        bool readable;
        std::optional<Decimal> value;
    };
    // A point is accepted under either separator, a comma just where it is the separator. Grouping
    // marks are refused, so "1,234.50" is unreadable instead of becoming 1.2345 or 1234.50.
    const Case cases[] = {
        {"", ".", true, std::nullopt},
        {"  ", ",", true, std::nullopt},
        {" 12.50 ", ".", true, Decimal::fromString("12.50")},
        {"12,50", ",", true, Decimal::fromString("12.50")},
        {"12.50", ",", true, Decimal::fromString("12.50")},
        {"12,50", ".", false, std::nullopt},
        {"1,234.50", ".", false, std::nullopt},
        {"1.234,50", ",", false, std::nullopt},
        {"12,5,0", ",", false, std::nullopt},
        {"12,5x", ",", false, std::nullopt},
        {"$12", ".", false, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto reading = CollectionPriceText::read(testCase.text, testCase.separator);
        EXPECT_EQ(reading.readable, testCase.readable) << testCase.text << " with " << testCase.separator;
        EXPECT_EQ(reading.value, testCase.value) << testCase.text << " with " << testCase.separator;
    }
}

} // namespace
} // namespace tessavane

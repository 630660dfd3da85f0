/*
 * Checks how a pricing summary becomes the value text and the coverage text of the dashboard. The
 * tests build summaries by hand, so no database is involved, and the strings come from a small
 * localization table. Both functions also take a loaded flag, which holds back the text until
 * pricing is known.
 */
#include "features/dashboard/home_pricing_display.h"
#include "foundation/localization/l10n_test_support.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class HomePricingDisplayTest : public testing::L10nTest {
protected:
    // The table has no coverage format, and CoverageText still expects the "priced" wording; only
    // the last test supplies its own.
    HomePricingDisplayTest() { useTable({{"home.no_pricing", "No pricing yet"}}); }

    // Without a value, catalogValue is left untouched, so a missing total stays distinct from a
    // total of zero.
    static CollectionPricingSummary summary(std::optional<std::string> value, std::int64_t owned, std::int64_t priced,
                                            std::string currency = "USD")
    {
        CollectionPricingSummary result;
        if (value) {
            result.catalogValue = Decimal::fromString(*value);
        }
        result.currency = std::move(currency);
        result.ownedItemCount = owned;
        result.pricedItemCount = priced;
        return result;
    }
};

TEST_F(HomePricingDisplayTest, ValueText)
{
    // Not loaded gives an empty text even when a value exists. Loaded without a value gives the
    // "no pricing" message if cards are owned, and a zero amount if none are.
    const struct {
        std::optional<std::string> value;
        std::int64_t totalOwned;
        bool loaded;
        std::string currency;
        std::string text;
    } cases[] = {
        {"1234.5", 3, false, "USD", ""},
        {std::nullopt, 3, false, "USD", ""},
        {"1234.5", 3, true, "USD", "$1,234.50"},
        {"12", 3, true, "EUR", "\u20ac12.00"},
        {std::nullopt, 3, true, "USD", "No pricing yet"},
        {std::nullopt, 0, true, "USD", "$0.00"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        // The summary says 5 owned in each case, so the last row shows that the totalOwned
        // argument decides between the message and "$0.00".
        EXPECT_EQ(HomePricingDisplay::valueText(summary(testCase.value, 5, 4, testCase.currency), testCase.totalOwned,
                                                testCase.loaded),
                  testCase.text);
    }
}

TEST_F(HomePricingDisplayTest, CoverageText)
{
    EXPECT_EQ(HomePricingDisplay::coverageText(summary("10", 8, 7), true), "87.5% priced");
    // Coverage needs only the counts: 1 of 3 is 33.3 percent even though no value is set.
    EXPECT_EQ(HomePricingDisplay::coverageText(summary(std::nullopt, 3, 1), true), "33.3% priced");
    EXPECT_EQ(HomePricingDisplay::coverageText(summary("10", 8, 7), false), std::nullopt);
    // Nothing owned gives no text at all, which also avoids dividing by zero.
    EXPECT_EQ(HomePricingDisplay::coverageText(summary("10", 0, 0), true), std::nullopt);
}

TEST_F(HomePricingDisplayTest, CoverageUsesTheTablesFormat)
{
    // The placeholder receives the percentage already formatted, with its percent sign.
    useTable({{"home.priced_coverage", "%@ with a price"}});
    EXPECT_EQ(HomePricingDisplay::coverageText(summary("10", 8, 7), true), "87.5% with a price");
}

} // namespace
} // namespace tessavane

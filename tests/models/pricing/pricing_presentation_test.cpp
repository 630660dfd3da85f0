/*
 * Checks which text stands for a valuation and which localization key names its source. Each table
 * row fills a new valuation, passes it through the presentation and compares the result, so rows
 * do not influence each other.
 */
#include "foundation/localization/l10n.h"
#include "foundation/scoped_icu_locale.h"
#include "models/pricing/pricing_presentation.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

std::optional<Decimal> amount(const char* text)
{
    return Decimal::fromString(text);
}

// The valuation's own currency is USD in each case, so a dollar sign in the expected text means
// that currency and a euro sign means the native one.
TEST(PricingPresentationTest, ValueTextTakesTheFirstRuleThatApplies)
{
    testing::ScopedICULocale locale("en_US");
    struct Case {
        const char* name;
        bool isAmbiguous;
        std::optional<Decimal> low;
        std::optional<Decimal> high;
        std::optional<std::string> nativeCurrency;
        std::optional<Decimal> amount;
        std::string expected;
    };
    // A range needs the ambiguous flag and both ends; it then wins over the amount of 9 and uses
    // the native currency if there is one. With one end missing the amount is shown in USD even
    // though the native currency is EUR. The last text is looked up by key, so rewording the
    // translation does not break the case.
    const Case cases[] = {
        {"range in the valuation's currency", true, amount("1"), amount("2.5"), std::nullopt, amount("9"),
         "$1.00 – $2.50"},
        {"range in the native currency", true, amount("1"), amount("2"), "EUR", amount("9"), "€1.00 – €2.00"},
        {"one range end falls to the amount", true, amount("1"), std::nullopt, "EUR", amount("5"), "$5.00"},
        {"rounded to two digits", false, std::nullopt, std::nullopt, "EUR", amount("5.129"), "$5.13"},
        {"no amount", true, std::nullopt, amount("2"), std::nullopt, std::nullopt,
         L10n::text("card.price_unavailable")},
    };
    for (const Case& test : cases) {
        CardValuation valuation;
        valuation.currency = "USD";
        valuation.isAmbiguous = test.isAmbiguous;
        valuation.rangeLow = test.low;
        valuation.rangeHigh = test.high;
        valuation.nativeCurrency = test.nativeCurrency;
        valuation.amount = test.amount;
        EXPECT_EQ(PricingPresentation::valueText(valuation), test.expected) << test.name;
    }
}

// The unavailable source uses the key that also supplies the text for a valuation without an
// amount. The loop sees just the kinds listed, so a new kind needs a row here to be covered.
TEST(PricingPresentationTest, EverySourceHasItsOwnKey)
{
    const std::pair<ValuationSourceKind, const char*> expected[] = {
        {ValuationSourceKind::tcgplayerMarket, "pricing.tcgplayer_market"},
        {ValuationSourceKind::tcgplayerMid, "pricing.tcgplayer_mid"},
        {ValuationSourceKind::tcgplayerRange, "pricing.tcgplayer_range"},
        {ValuationSourceKind::cardmarketTrend, "pricing.cardmarket_trend"},
        {ValuationSourceKind::cardmarketAverage, "pricing.cardmarket_average"},
        {ValuationSourceKind::priceCharting, "pricing.pricecharting"},
        {ValuationSourceKind::manual, "pricing.manual_value"},
        {ValuationSourceKind::unavailable, "card.price_unavailable"},
        {ValuationSourceKind::multiple, "pricing.multiple_values"},
    };
    for (const auto& [kind, key] : expected) {
        EXPECT_EQ(PricingPresentation::source(kind).key, key);
    }
}

} // namespace
} // namespace tessavane

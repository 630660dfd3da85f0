/*
 * Price snapshots, currency rates and owned rows are built in memory and handed to
 * CardValuationService, which is configured with a market preference, a currency and its rates.
 * The tests cover the choice between a manual value and a market price, the pick of marketplace,
 * variant and price field, the conversion of currencies, and the figures that follow from quantity
 * and purchase price. A missing rate or an unclear variant leaves an amount empty instead of
 * giving a guess. The helpers' defaults enter many expected figures, so changing one of them
 * shifts results in several tests.
 */
#include "models/pricing/card_valuation_service.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// The text must be a valid number, as the star takes the parsed value without asking whether there
// is one. Decimals are compared by value, so dec("5.00") and dec("5") are equal.
Decimal dec(const char* text)
{
    return *Decimal::fromString(text);
}

// The clock is read once when the program starts, so all ages in this file are measured from the
// same moment.
const Timestamp now = std::chrono::system_clock::now();
// It is computed from now and must stay below it, because globals of one file are initialised in
// the order they are written. Three days also keeps it apart from the one-hour age of the
// snapshots, so the two times cannot be confused in a result.
const Timestamp rateTime = now - 72h;

// No price field is filled in, so the result counts as unpriced until a test sets one. Its age of
// one hour lies well within the 24 hours that still count as fresh.
PriceSnapshot snapshot(const char* marketplaceID, const char* name, const char* currency = "USD",
                       std::optional<CardVariantID> variant = std::nullopt)
{
    PriceSnapshot result;
    result.cardVariantID = std::move(variant);
    result.marketplaceID = MarketplaceID(marketplaceID);
    result.marketplaceName = name;
    result.currency = currency;
    result.retrievedAt = now - 1h;
    result.dataSource = "provider";
    return result;
}

// Only the market field is set; low, mid, trend and the others stay empty unless a test adds them.
// Without a variant the price belongs to the card as a whole.
PriceSnapshot tcgplayer(const char* market, const char* currency = "USD",
                        std::optional<CardVariantID> variant = std::nullopt)
{
    auto result = snapshot("mkt-tcgplayer", "TCGplayer", currency, std::move(variant));
    result.market = dec(market);
    return result;
}

// The value is what one unit of the source is worth in the destination: "EUR", "USD", "1.1" turns
// 5 euros into 5.5 dollars. Two rates for the same pair get the same ID, so they differ only in
// their value and time.
CurrencyRate rate(const char* source, const char* destination, const char* value, Timestamp at = rateTime)
{
    CurrencyRate result;
    result.id = CurrencyRateID(std::string(source) + "-" + destination);
    result.sourceCurrency = source;
    result.destinationCurrency = destination;
    result.rate = dec(value);
    result.rateTimestamp = at;
    result.provider = "test";
    return result;
}

// The row has no variant, purchase price or manual value, and a quantity of one, so its line value
// equals its unit value. Tests set just the fields they are about.
OwnedValuationRow row()
{
    OwnedValuationRow result;
    result.itemID = CollectionItemID("item-1");
    result.cardID = CardID("card-1");
    result.cardName = "Pikachu";
    result.setID = SetID("set-1");
    result.quantity = 1;
    return result;
}

// With no rates given, an amount in any currency other than dollars cannot be valued by this
// service.
CardValuationService usdService(std::vector<CurrencyRate> rates = {},
                                PreferredPricingMarket market = PreferredPricingMarket::tcgplayer)
{
    return CardValuationService(market, "USD", rates);
}

TEST(CardValuationServiceTest, PathIsChosenByPreferenceGradingAndMode)
{
    // amount is the value the item counts for, and rawMarketReference is a market price that is
    // shown beside a graded card without becoming its value.
    struct Case {
        const char* name;
        ItemValuationPreference preference;
        bool graded;
        GradedValuationMode mode;
        bool hasManualValue;
        std::optional<Decimal> amount;
        ValuationSourceKind source;
        std::optional<Decimal> rawMarketReference;
        PricingFreshness freshness;
    };
    // A manual preference with a value wins even over a graded card, giving 7; without a value, an
    // ungraded card falls back to the market's 10. A graded card in manual mode has no such
    // fallback and stays unavailable. In the provider and raw reference modes the 10 appears only
    // as a reference. The provider row also has a manual value of 7, which is not used, since
    // neither the preference nor the mode asks for it.
    const Case cases[] = {
        {"manual wins, graded raw reference", ItemValuationPreference::manual, true, GradedValuationMode::rawReference,
         true, dec("7"), ValuationSourceKind::manual, std::nullopt, PricingFreshness::fresh},
        {"manual preference without value", ItemValuationPreference::manual, false, GradedValuationMode::unavailable,
         false, dec("10"), ValuationSourceKind::tcgplayerMarket, std::nullopt, PricingFreshness::fresh},
        {"graded manual without value", ItemValuationPreference::automatic, true, GradedValuationMode::manual, false,
         std::nullopt, ValuationSourceKind::unavailable, std::nullopt, PricingFreshness::unknown},
        {"graded manual with value", ItemValuationPreference::automatic, true, GradedValuationMode::manual, true,
         dec("7"), ValuationSourceKind::manual, std::nullopt, PricingFreshness::fresh},
        {"graded provider", ItemValuationPreference::automatic, true, GradedValuationMode::gradedProvider, true,
         std::nullopt, ValuationSourceKind::unavailable, dec("10"), PricingFreshness::fresh},
        {"graded raw reference", ItemValuationPreference::automatic, true, GradedValuationMode::rawReference, false,
         std::nullopt, ValuationSourceKind::unavailable, dec("10"), PricingFreshness::fresh},
    };
    for (const auto& testCase : cases) {
        auto input = row();
        input.valuationSourcePreference = testCase.preference;
        input.isGraded = testCase.graded;
        input.gradedValuationMode = testCase.mode;
        // The cost basis is 4 in all rows, with or without a value, so the unrealized change can
        // be missing only because the amount is.
        input.purchasePrice = dec("4");
        if (testCase.hasManualValue) {
            input.manualEstimatedValue = dec("7");
        }
        // With a low of 8 beside it, the 10 expected in the table can only come from the market
        // field.
        auto market = tcgplayer("10");
        market.low = dec("8");
        const auto result = usdService().itemValuation(input, {market});
        EXPECT_EQ(result.valuation.amount, testCase.amount) << testCase.name;
        EXPECT_EQ(result.unitValue, testCase.amount) << testCase.name;
        EXPECT_EQ(result.valuation.source, testCase.source) << testCase.name;
        EXPECT_EQ(result.valuation.rawMarketReference, testCase.rawMarketReference) << testCase.name;
        EXPECT_EQ(result.valuation.freshness, testCase.freshness) << testCase.name;
        EXPECT_EQ(result.costBasis, dec("4")) << testCase.name;
        // Only the presence of the change is compared: it needs both a cost basis and a value, so
        // it is empty exactly where the amount is.
        EXPECT_EQ(result.unrealizedChange.has_value(), testCase.amount.has_value()) << testCase.name;
    }

    // Raw reference keeps the market explanation; graded provider keeps only its frame.
    auto graded = row();
    graded.isGraded = true;
    auto market = tcgplayer("10");
    market.low = dec("8");
    graded.gradedValuationMode = GradedValuationMode::rawReference;
    // The same snapshot serves both graded modes, so the difference between this low of 8 and the
    // missing one below comes from the mode alone.
    EXPECT_EQ(usdService().itemValuation(graded, {market}).valuation.low, dec("8"));
    graded.gradedValuationMode = GradedValuationMode::gradedProvider;
    const auto provider = usdService().itemValuation(graded, {market}).valuation;
    EXPECT_FALSE(provider.low.has_value());
    EXPECT_FALSE(provider.nativeAmount.has_value());
    EXPECT_EQ(provider.marketplaceName, "TCGplayer");
}

TEST(CardValuationServiceTest, TheValuationAloneIsTheOneTheItemValuationCarries)
{
    const auto market = tcgplayer("10");
    // The loops run 24 combinations: two preferences, graded or not, three modes, and with or
    // without a manual value. The service has two entry points to one decision, and a rule changed
    // in only one of them shows up here.
    for (const auto preference : {ItemValuationPreference::automatic, ItemValuationPreference::manual}) {
        for (const bool graded : {false, true}) {
            for (const auto mode : {GradedValuationMode::manual, GradedValuationMode::rawReference,
                                    GradedValuationMode::gradedProvider}) {
                for (const bool hasManualValue : {false, true}) {
                    auto input = row();
                    input.valuationSourcePreference = preference;
                    input.isGraded = graded;
                    input.gradedValuationMode = mode;
                    if (hasManualValue) {
                        input.manualEstimatedValue = dec("7");
                    }
                    // The whole valuation is compared, including source, freshness and reference,
                    // not just the amount.
                    EXPECT_EQ(usdService().valuation(input, {market}),
                              usdService().itemValuation(input, {market}).valuation);
                }
            }
        }
    }
}

TEST(CardValuationServiceTest, ObservationFollowsMarketplaceAndFieldOrder)
{
    struct Case {
        const char* name;
        PriceSnapshot snapshot;
        std::optional<Decimal> amount;
        ValuationSourceKind source;
    };
    // The base is taken by value, so one snapshot can serve several rows without the prices of one
    // leaking into the next. All six fields are overwritten, with an empty value as well.
    auto withFields = [](PriceSnapshot base, std::optional<Decimal> market, std::optional<Decimal> mid,
                         std::optional<Decimal> low, std::optional<Decimal> high, std::optional<Decimal> average,
                         std::optional<Decimal> trend) {
        base.market = market;
        base.mid = mid;
        base.low = low;
        base.high = high;
        base.average = average;
        base.trend = trend;
        return base;
    };
    const auto tcg = snapshot("mkt-tcgplayer", "TCGplayer");
    const auto cardmarket = snapshot("mkt-cardmarket", "Cardmarket");
    const auto charting = snapshot("mkt-pricecharting", "PriceCharting");
    const auto other = snapshot("mkt-ebay", "eBay");
    const std::nullopt_t none = std::nullopt;
    // For TCGplayer, market comes before mid, then the middle of low and high, (2 + 3) / 2 = 2.5,
    // and then the trend. For Cardmarket, the trend of 6 comes before the average of 3. The source
    // tells the kind of price rather than the marketplace in two rows: a TCGplayer trend reports
    // cardmarketTrend, and an eBay market price reports tcgplayerMarket. A low without a high
    // makes no range, and an average is not used for TCGplayer, so the last row has no
    // observation.
    const Case cases[] = {
        {"tcg market", withFields(tcg, dec("5"), dec("4"), none, none, none, none), dec("5"),
         ValuationSourceKind::tcgplayerMarket},
        {"tcg mid", withFields(tcg, none, dec("4"), none, none, none, none), dec("4"),
         ValuationSourceKind::tcgplayerMid},
        {"tcg range", withFields(tcg, none, none, dec("2.00"), dec("3.00"), none, none), dec("2.5"),
         ValuationSourceKind::tcgplayerRange},
        {"tcg trend only", withFields(tcg, none, none, none, none, none, dec("6")), dec("6"),
         ValuationSourceKind::cardmarketTrend},
        {"cardmarket trend", withFields(cardmarket, none, none, none, none, dec("3"), dec("6")), dec("6"),
         ValuationSourceKind::cardmarketTrend},
        {"cardmarket average", withFields(cardmarket, none, none, none, none, dec("3"), none), dec("3"),
         ValuationSourceKind::cardmarketAverage},
        {"pricecharting mid", withFields(charting, none, dec("9"), none, none, none, none), dec("9"),
         ValuationSourceKind::priceCharting},
        {"other market", withFields(other, dec("8"), none, none, none, none, none), dec("8"),
         ValuationSourceKind::tcgplayerMarket},
        {"nothing usable", withFields(tcg, none, none, dec("2"), none, dec("1"), none), none,
         ValuationSourceKind::unavailable},
    };
    for (const auto& testCase : cases) {
        // The call needs no service, so no rates or target currency take part, and the amount
        // stays in the snapshot's own currency.
        const auto observation = CardValuationService::preferredObservation(testCase.snapshot);
        // A mismatch has to end the test here, because the star below must not be applied to an
        // empty amount.
        ASSERT_EQ(observation.has_value(), testCase.amount.has_value()) << testCase.name;
        if (observation) {
            EXPECT_EQ(observation->amount, *testCase.amount) << testCase.name;
            EXPECT_EQ(observation->source, testCase.source) << testCase.name;
        }
    }
}

TEST(CardValuationServiceTest, MarketPickAndVariants)
{
    const CardVariantID holo("variant-holo");
    const CardVariantID reverse("variant-reverse");
    auto unpriced = snapshot("mkt-tcgplayer", "TCGplayer");

    // Automatic behaves as TCGplayer; Cardmarket preference picks the Cardmarket snapshot.
    auto trend = snapshot("mkt-cardmarket", "Cardmarket");
    trend.trend = dec("3");
    // The Cardmarket snapshot stands second, so a value of 3 for that preference shows a pick by
    // marketplace and not by position.
    const std::vector<PriceSnapshot> both{tcgplayer("5"), trend};
    EXPECT_EQ(usdService({}, PreferredPricingMarket::automatic).itemValuation(row(), both),
              usdService({}, PreferredPricingMarket::tcgplayer).itemValuation(row(), both));
    EXPECT_EQ(usdService({}, PreferredPricingMarket::cardmarket).itemValuation(row(), both).unitValue, dec("3"));

    // The first TCGplayer snapshot decides, even without a price.
    EXPECT_FALSE(usdService().itemValuation(row(), {unpriced, tcgplayer("5")}).unitValue.has_value());

    // A known variant uses its own snapshots only.
    auto known = row();
    known.variantID = holo;
    known.variantName = "Holofoil";
    // The price without a variant stands first, yet the 9 of the row's own variant is taken.
    EXPECT_EQ(usdService().itemValuation(known, {tcgplayer("1"), tcgplayer("9", "USD", holo)}).unitValue, dec("9"));
    // A price without a variant is no substitute for the missing holofoil price, so the row has no
    // value rather than 1.
    EXPECT_EQ(usdService().itemValuation(known, {tcgplayer("1")}).valuation.source, ValuationSourceKind::unavailable);

    // An unknown variant over two priced variants is ambiguous; over one priced it is unavailable.
    const auto ambiguous =
        usdService().itemValuation(row(), {tcgplayer("1.00", "USD", holo), tcgplayer("4.00", "USD", reverse)});
    // The prices 1 and 4 become the ends of a range, and no single amount is chosen. The unit
    // value stays empty, so such a row adds no figure that depends on a guess.
    EXPECT_EQ(ambiguous.valuation.source, ValuationSourceKind::multiple);
    EXPECT_TRUE(ambiguous.valuation.isAmbiguous);
    EXPECT_EQ(ambiguous.valuation.rangeLow, dec("1"));
    EXPECT_EQ(ambiguous.valuation.rangeHigh, dec("4"));
    EXPECT_FALSE(ambiguous.unitValue.has_value());
    auto unpricedReverse = snapshot("mkt-tcgplayer", "TCGplayer", "USD", reverse);
    // One priced variant makes no range, and its price is not assumed to be the row's, as the card
    // may be the unpriced reverse.
    EXPECT_EQ(usdService().itemValuation(row(), {tcgplayer("1.00", "USD", holo), unpricedReverse}).valuation.source,
              ValuationSourceKind::unavailable);
}

TEST(CardValuationServiceTest, AmountsAreConvertedOrLeftOut)
{
    struct Case {
        const char* name;
        std::vector<CurrencyRate> rates;
        std::optional<Decimal> amount;
        bool usesConversion;
    };
    // The snapshot costs 5 euros. A rate from dollars to euros is not turned around, so that row
    // has no amount even though 1 / 0.9 could be worked out. With two rates for the pair the later
    // time decides: 5 times 2 is 10, where the older rate would give 5.5.
    const Case cases[] = {
        {"no rate", {}, std::nullopt, false},
        {"reverse rate is not used", {rate("USD", "EUR", "0.9")}, std::nullopt, false},
        {"rate applied", {rate("EUR", "USD", "1.1")}, dec("5.5"), true},
        {"newer of two rates",
         {rate("EUR", "USD", "2", now - 1h), rate("EUR", "USD", "1.1", now - 100h)},
         dec("10"),
         true},
    };
    for (const auto& testCase : cases) {
        const auto result = usdService(testCase.rates).itemValuation(row(), {tcgplayer("5.00", "EUR")});
        EXPECT_EQ(result.valuation.amount, testCase.amount) << testCase.name;
        EXPECT_EQ(result.valuation.usesConversion, testCase.usesConversion) << testCase.name;
        // The native amount and currency are filled in whether or not a rate was found, so the
        // price is still known in euros when it cannot be counted in dollars.
        EXPECT_EQ(result.valuation.nativeAmount, dec("5")) << testCase.name;
        EXPECT_EQ(result.valuation.nativeCurrency, "EUR") << testCase.name;
        // The time of the rate is given only when a rate was applied.
        EXPECT_EQ(result.valuation.conversionRateTimestamp.has_value(), testCase.usesConversion) << testCase.name;
    }

    // A manual value is converted like a market price: 10 pounds at 1.25 are 12.5 dollars. Without
    // a rate the 10 is not passed off as dollars, and as there are no snapshots, there is no
    // market price to take its place.
    auto manual = row();
    manual.valuationSourcePreference = ItemValuationPreference::manual;
    manual.manualEstimatedValue = dec("10");
    manual.manualValueCurrency = "GBP";
    const auto converted = usdService({rate("GBP", "USD", "1.25")}).itemValuation(manual, {});
    EXPECT_EQ(converted.unitValue, dec("12.5"));
    EXPECT_EQ(converted.valuation.conversionRateTimestamp, rateTime);
    EXPECT_FALSE(usdService().itemValuation(manual, {}).unitValue.has_value());
}

TEST(CardValuationServiceTest, RangesAndCostBasisAreNeverMixedAcrossCurrencies)
{
    const CardVariantID holo("variant-holo");
    const CardVariantID reverse("variant-reverse");
    // The euro price is the smaller number, but at a rate of 5 it becomes 5 dollars and lies above
    // the 4. The ends of the range therefore have to be sorted after conversion.
    const std::vector<PriceSnapshot> mixed{tcgplayer("1.00", "EUR", holo), tcgplayer("4.00", "USD", reverse)};

    const auto ranged = usdService({rate("EUR", "USD", "5")}).itemValuation(row(), mixed).valuation;
    EXPECT_EQ(ranged.rangeLow, dec("4"));
    EXPECT_EQ(ranged.rangeHigh, dec("5"));
    EXPECT_TRUE(ranged.usesConversion);
    // Without a rate the euro price cannot join the range, leaving one price: no range at all.
    EXPECT_EQ(usdService().itemValuation(row(), mixed).valuation.source, ValuationSourceKind::unavailable);

    auto bought = row();
    bought.quantity = 2;
    bought.purchasePrice = dec("10");
    bought.purchaseCurrency = "EUR";
    // Two copies at 10 euros cost 2 x 10 x 1.1 = 22 dollars and are worth 2 x 12.50 = 25, which
    // leaves a change of 3. The purchase price itself is handed back unconverted, as the 10 that
    // was paid.
    const auto withRate = usdService({rate("EUR", "USD", "1.1")}).itemValuation(bought, {tcgplayer("12.50")});
    EXPECT_EQ(withRate.costBasis, dec("22"));
    EXPECT_EQ(withRate.unrealizedChange, dec("3"));
    EXPECT_EQ(withRate.purchasePrice, dec("10"));
    // The market price is already in dollars, so the line value of 25 does not depend on the rate.
    // Only the cost basis and the change drop out; subtracting 20 euros from 25 dollars would give
    // a meaningless 5.
    const auto withoutRate = usdService().itemValuation(bought, {tcgplayer("12.50")});
    EXPECT_FALSE(withoutRate.costBasis.has_value());
    EXPECT_FALSE(withoutRate.unrealizedChange.has_value());
    EXPECT_EQ(withoutRate.lineValue, dec("25"));
}

TEST(CardValuationServiceTest, ItemFiguresFollowQuantityAndPurchase)
{
    struct Case {
        std::optional<Decimal> purchase;
        std::optional<Decimal> costBasis;
        std::optional<Decimal> change;
        std::optional<Decimal> percent;
    };
    // With two copies worth 25 and a cost of 20, the change is 5 and the percent 5 / 20 = 0.25, a
    // fraction and not 25. A purchase price of zero keeps a cost basis of zero but gives neither
    // change nor percent, so there is no division by zero. That differs from no purchase price,
    // where the cost basis is empty too.
    const Case cases[] = {
        {dec("10.00"), dec("20"), dec("5"), dec("0.25")},
        {dec("0"), dec("0"), std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The purchase currency is not set, and the price then counts as dollars: a cost basis
        // comes out although the service has no rates.
        auto input = row();
        input.quantity = 2;
        input.purchasePrice = testCase.purchase;
        const auto result = usdService().itemValuation(input, {tcgplayer("12.50")});
        EXPECT_EQ(result.unitValue, dec("12.5"));
        EXPECT_EQ(result.lineValue, dec("25"));
        EXPECT_EQ(result.costBasis, testCase.costBasis);
        EXPECT_EQ(result.unrealizedChange, testCase.change);
        EXPECT_EQ(result.unrealizedPercent, testCase.percent);
        EXPECT_EQ(result.cardName, "Pikachu");
    }
}

TEST(CardValuationServiceTest, FreshnessBoundaries)
{
    struct Case {
        std::chrono::seconds age;
        PricingFreshness expected;
    };
    // Both limits belong to the fresher side: exactly 24 hours is still fresh and exactly 168
    // hours, seven days, is still aging, while one second more moves to the next step. A negative
    // age is a price dated an hour ahead of now, and it counts as fresh.
    const Case cases[] = {
        {-1h, PricingFreshness::fresh},  {24h, PricingFreshness::fresh},       {24h + 1s, PricingFreshness::aging},
        {168h, PricingFreshness::aging}, {168h + 1s, PricingFreshness::stale},
    };
    for (const auto& testCase : cases) {
        // The current time is passed in rather than read from the clock, which makes an edge of
        // one second testable. A failure prints the age in seconds.
        EXPECT_EQ(CardValuationService::freshness(now - testCase.age, now), testCase.expected) << testCase.age.count();
    }
}

} // namespace
} // namespace tessavane

/*
 * Checks the mapping of a remote catalog price snapshot to normalized quotes, which needs no
 * network. Each test fills only the snapshot fields it cares about, maps them with a shared
 * request and a fixed retrieval time, and checks both the figures carried over and those that must
 * stay absent. The number conversion that turns doubles into exact decimals is also tested alone.
 */
#include "data/providers/pricing/tcgdex_pricing_mapper.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace tessavane {
namespace {

PricingRequest tcgdexMapperRequest()
{
    PricingRequest request;
    request.cardID = CardID("card.tcgdex.swsh3-136");
    request.providerCardID = "swsh3-136";
    return request;
}

// The parse result is dereferenced unchecked, so the text must be a valid decimal; anything else
// would be undefined behaviour, not a test failure.
Decimal tcgdexMapperDecimal(const char* text)
{
    return *Decimal::fromString(text);
}

// A fixed instant lets retrievedAt be compared exactly, with no dependence on the real clock.
const Timestamp tcgdexMapperRetrieved = *ISO8601::date(std::string_view("2026-03-01T10:00:00Z"));

TEST(TCGdexPricingMapperTest, AHolofoilEntryWithoutCurrencyGivesOneDollarHoloQuote)
{
    CatalogRemotePricingSnapshot snapshot;
    snapshot.rawJSON = R"({"id":"swsh3-136"})";
    snapshot.tcgplayerUpdated = "2026-02-28T08:00:00Z";
    // Only the market figure is set and the snapshot names no currency for these prices. The "USD"
    // expected below is therefore the mapper's default, and the other figures must come out
    // absent, not zero.
    snapshot.tcgplayerVariants["holofoil"] = {.market = 12.5};

    const auto quotes = TCGdexPricingMapper::quotes(snapshot, tcgdexMapperRequest(), tcgdexMapperRetrieved);

    ASSERT_EQ(quotes.size(), 1U);
    const auto& quote = quotes.front();
    EXPECT_EQ(quote.cardID, CardID("card.tcgdex.swsh3-136"));
    EXPECT_EQ(quote.internalVariantKey, "holo");
    EXPECT_EQ(quote.marketplaceCode, "tcgplayer");
    EXPECT_EQ(quote.currency, "USD");
    EXPECT_EQ(quote.market, tcgdexMapperDecimal("12.5"));
    EXPECT_FALSE(quote.low || quote.mid || quote.high || quote.directLow);
    EXPECT_FALSE(quote.average || quote.trend || quote.average1Day || quote.average7Days || quote.average30Days);
    EXPECT_EQ(quote.providerUpdatedAt, ISO8601::date(std::string_view("2026-02-28T08:00:00Z")));
    EXPECT_EQ(quote.retrievedAt, tcgdexMapperRetrieved);
    EXPECT_EQ(quote.dataSource, "tcgdex");
    EXPECT_EQ(quote.rawPayload, snapshot.rawJSON);
    EXPECT_EQ(quote.matchType, ProductMatchType::providerMapping);
    EXPECT_FALSE(quote.productURL || quote.searchURL || quote.providerProductID);
}

TEST(TCGdexPricingMapperTest, CardmarketStandardThenHoloInTheirCurrencyWithoutMarketPrice)
{
    CatalogRemotePricingSnapshot snapshot;
    snapshot.cardmarketCurrency = "EUR";
    snapshot.cardmarketUpdated = "";
    // The two blocks fill different figures, so a mapper that mixed them up or swapped their order
    // would show in the checks by index below.
    snapshot.cardmarketStandard = CatalogRemoteCardmarketPrices{.low = 0.1, .trend = 0.3};
    snapshot.cardmarketHolo = CatalogRemoteCardmarketPrices{.average30Days = 4.0};

    const auto quotes = TCGdexPricingMapper::quotes(snapshot, tcgdexMapperRequest(), tcgdexMapperRetrieved);

    ASSERT_EQ(quotes.size(), 2U);
    EXPECT_EQ(quotes[0].internalVariantKey, "normal");
    EXPECT_EQ(quotes[1].internalVariantKey, "holo");
    for (const auto& quote : quotes) {
        EXPECT_EQ(quote.marketplaceCode, "cardmarket");
        EXPECT_EQ(quote.currency, "EUR");
        EXPECT_FALSE(quote.market || quote.mid || quote.high || quote.directLow);
        EXPECT_FALSE(quote.providerUpdatedAt);
        EXPECT_EQ(quote.retrievedAt, tcgdexMapperRetrieved);
    }
    EXPECT_EQ(quotes[0].low, tcgdexMapperDecimal("0.1"));
    EXPECT_EQ(quotes[0].trend, tcgdexMapperDecimal("0.3"));
    EXPECT_EQ(quotes[1].average30Days, tcgdexMapperDecimal("4"));
}

TEST(TCGdexPricingMapperTest, EveryLabelKeepsItsQuoteWithTheMappedKey)
{
    CatalogRemotePricingSnapshot snapshot;
    for (const char* label : {"normal", "unlimited", "reverseHolofoil", "1stEditionHolofoil", "mystery"}) {
        // An entry with no figures at all must still give a quote; this mapper does not filter on
        // price.
        snapshot.tcgplayerVariants[label] = {};
    }

    const auto quotes = TCGdexPricingMapper::tcgplayerQuotes(snapshot, tcgdexMapperRequest(), tcgdexMapperRetrieved);

    std::multiset<std::string> keys;
    for (const auto& quote : quotes) {
        // A label the mapper cannot place still yields a quote, only without a variant key, and
        // the placeholder makes that visible in the comparison.
        keys.insert(quote.internalVariantKey.value_or("<none>"));
    }
    // Five labels give five keys with "normal" twice. A multiset keeps that duplicate, where a set
    // would hide it, and makes the order of the quotes irrelevant.
    EXPECT_EQ(keys, (std::multiset<std::string>{"<none>", "first_edition", "normal", "normal", "reverse"}));
}

TEST(TCGdexPricingMapperTest, PriceKeepsExactDecimalsAndDropsUnusableFigures)
{
    // A double cannot hold 0.1 exactly, so the result must be the short decimal 0.1 and not the
    // binary value's long expansion. Zero is a real price and is kept, while negative, infinite,
    // NaN and oversized figures such as 1e40 become absent.
    const struct {
        std::optional<double> value;
        std::optional<const char*> expected;
    } cases[] = {
        {0.1, "0.1"},
        {0.0, "0"},
        {12.345678, "12.345678"},
        {-1.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e40, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto expected =
            testCase.expected ? std::optional(tcgdexMapperDecimal(*testCase.expected)) : std::optional<Decimal>();
        // The -999 only labels the failure message for the case without a value; it is never
        // passed to the mapper.
        EXPECT_EQ(TCGdexPricingMapper::price(testCase.value), expected) << testCase.value.value_or(-999);
    }
}

TEST(TCGdexPricingMapperTest, AnEmptySnapshotGivesNoQuotesEvenWithItsRawDocument)
{
    CatalogRemotePricingSnapshot snapshot;
    // The raw document and a currency are set, but neither is a price, so neither may produce a
    // quote by itself.
    snapshot.rawJSON = "{}";
    snapshot.tcgplayerCurrency = "USD";
    EXPECT_TRUE(TCGdexPricingMapper::quotes(snapshot, tcgdexMapperRequest(), tcgdexMapperRetrieved).empty());
}

} // namespace
} // namespace tessavane

/*
 * Checks how long UsablePriceCache answers from a kept valuation and which asks make it value
 * again. The valuator passed in counts its own runs and prices the one copy at that count, so
 * either the count or the returned amount tells whether a run took place. The cache reads its time
 * from a clock member that a test moves forward by hand, so nothing here waits.
 */
#include "data/repositories/usable_price_cache.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/analytics_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Prices the one copy anew on every ask, so an ask that valued again shows a new amount.
class SteppingValuator final : public CollectionUsablePriceValuator {
public:
    void visitUsableCurrentPrices(const std::string&, const std::vector<CurrencyRate>&,
                                  const std::optional<std::vector<CardID>>&, const CopyVisit& visit) override
    {
        // Raised before the visit, so the first run prices the copy at 1 and the second at 2.
        ++valuations;
        visit(CardID("card-1"), CollectionItemID("item-1"), UsableCurrentPrice{.amount = Decimal(valuations)});
    }
    int valuations = 0;
};

class UsablePriceCacheTest : public ::testing::Test {
protected:
    UsablePriceCacheTest()
    {
        fixture.addOneSetCatalog(1);
        PricingStore(fixture.database()).rebuildNewestObservations();
    }

    UsableCurrentPrices ask(const std::string& currency = "USD", const std::vector<CurrencyRate>& rates = {})
    {
        // Copies the prices out of the returned pointer, so two asks compare by content and not by
        // address.
        return *cache.prices(currency, rates, valuator);
    }

    testing::AnalyticsFixture fixture;
    std::chrono::steady_clock::time_point clock{};
    // Must stay below the fixture and the clock: members are built in order, and the cache takes
    // the database and a callback that reads the clock.
    UsablePriceCache cache{fixture.database(), [this] { return clock; }};
    SteppingValuator valuator;
};

TEST_F(UsablePriceCacheTest, KeepsThePricesOfOneCurrencyAndRatesForTheLifetime)
{
    const auto first = ask();
    // One second short of the lifetime, so the second ask must still be answered without a run.
    clock += UsablePriceCache::lifetime - std::chrono::seconds(1);
    EXPECT_EQ(ask(), first);
    EXPECT_EQ(valuator.valuations, 1);
    EXPECT_FALSE(cache.lastValuation().everyCopy);

    struct Case {
        const char* name;
        std::function<UsableCurrentPrices()> ask;
    };
    // The cases run in order on one cache, so each starts from what the one before left. The third
    // keeps EUR and changes only the rates.
    const std::vector<Case> cases{
        {"past the lifetime", [&] { return clock += UsablePriceCache::lifetime, ask(); }},
        {"another currency", [&] { return ask("EUR"); }},
        {"other rates",
         [&] { return ask("EUR", {CurrencyRate{.sourceCurrency = "USD", .destinationCurrency = "EUR"}}); }},
        {"after clearing", [&] { return cache.clear(), ask("EUR", {}); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto before = valuator.valuations;
        testCase.ask();
        EXPECT_EQ(valuator.valuations, before + 1);
        EXPECT_TRUE(cache.lastValuation().everyCopy);
    }
}

TEST_F(UsablePriceCacheTest, InsideATransactionEveryAskValuesAgainAndNothingIsKept)
{
    ask();
    fixture.database().transaction([&] {
        ask();
        ask();
    });
    // One run before the transaction and one for each of the two asks inside it.
    EXPECT_EQ(valuator.valuations, 3);
    ask();
    // The ask after the transaction is a fourth run, so nothing valued inside was kept for it.
    EXPECT_EQ(valuator.valuations, 4);
    EXPECT_TRUE(cache.lastValuation().everyCopy);
}

TEST_F(UsablePriceCacheTest, AWriteLeavesThePricesABrowseStillHoldsAsTheyWere)
{
    const auto held = cache.prices("USD", {}, valuator);
    fixture.addItem({.id = "item-2", .cardID = "card-1"});
    const auto updated = cache.prices("USD", {}, valuator);
    EXPECT_EQ(held->at(CollectionItemID("item-1")).amount, Decimal(1));
    // The new item belongs to card-1, so that one card is valued again and its amount goes from 1
    // to 2, while the held map still reads 1.
    EXPECT_EQ(updated->at(CollectionItemID("item-1")).amount, Decimal(2));
    EXPECT_EQ(cache.lastValuation().everyCopy, false);
    EXPECT_EQ(cache.lastValuation().cards, 1U);
}

} // namespace
} // namespace tessavane

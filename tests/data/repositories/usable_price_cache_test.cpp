#include "data/repositories/usable_price_cache.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class UsablePriceCacheTest : public ::testing::Test {
protected:
    UsableCurrentPrices ask(const std::optional<SQLiteDatabase::ContentStamp>& stamp,
                            const std::string& currency = "USD", const std::vector<CurrencyRate>& rates = {})
    {
        return *cache.prices(stamp, currency, rates, [this] {
            ++valuations;
            UsableCurrentPrices prices;
            prices[CollectionItemID("item-" + std::to_string(valuations))] = UsableCurrentPrice{};
            return prices;
        });
    }

    std::chrono::steady_clock::time_point clock{};
    UsablePriceCache cache{[this] { return clock; }};
    int valuations = 0;
    const SQLiteDatabase::ContentStamp stamp{.connection = 1, .dataVersion = 2};
};

TEST_F(UsablePriceCacheTest, KeepsThePricesOfOneContentCurrencyAndRatesForTheLifetime)
{
    const auto first = ask(stamp);
    clock += UsablePriceCache::lifetime - std::chrono::seconds(1);
    EXPECT_EQ(ask(stamp), first);
    EXPECT_EQ(valuations, 1);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    auto changed = stamp;
    const std::vector<Case> cases{
        {"a commit of this or another connection", [&] { changed.dataVersion += 1; }},
        {"a reopened file", [&] { changed.connection += 1; }},
        {"past the lifetime", [&] { clock += UsablePriceCache::lifetime; }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto before = valuations;
        testCase.change();
        ask(changed);
        EXPECT_EQ(valuations, before + 1);
        ask(changed);
        EXPECT_EQ(valuations, before + 1);
    }
    const auto before = valuations;
    ask(changed, "EUR");
    ask(changed, "EUR", {CurrencyRate{.sourceCurrency = "USD", .destinationCurrency = "EUR"}});
    EXPECT_EQ(valuations, before + 2);
}

TEST_F(UsablePriceCacheTest, WithoutAStampOrAfterClearingEveryAskValuesAgain)
{
    ask(std::nullopt);
    ask(std::nullopt);
    EXPECT_EQ(valuations, 2);
    ask(stamp);
    cache.clear();
    ask(stamp);
    EXPECT_EQ(valuations, 4);
}

} // namespace
} // namespace tessavane

/*
 * Checks which stored currency rate the pricing store answers with for a source and destination
 * pair. The tests write rates straight into the table and read them back through currencyRate,
 * first with a table they fill themselves and then with the rates a fresh database already has.
 */
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CurrencyRatesTest, NewestRateOfThePairOnlyAndUnreadableRatesAreNoRates)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Removes the seeded rates, so that the USD to EUR question below finds no row of its own.
    db.execute("DELETE FROM currency_rates;");
    db.execute("INSERT INTO currency_rates (id, source_currency, destination_currency, rate, rate_timestamp, provider) "
               "VALUES ('a', 'EUR', 'USD', '1.09', '2026-08-01T00:00:00.000Z', 'seed'), "
               "('b', 'EUR', 'USD', '1.12', '2026-09-01T00:00:00.000Z', 'live'), "
               "('c', 'USD', 'GBP', 'abc', '2026-09-01T00:00:00.000Z', 'live');");

    const auto rate = PricingStore(db).currencyRate("EUR", "USD");
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(rate->id, CurrencyRateID("b"));
    EXPECT_EQ(rate->rate, *Decimal::fromString("1.12"));
    EXPECT_EQ(rate->provider, "live");
    // The stored EUR to USD rate is not turned round to answer for USD to EUR. The GBP row exists,
    // but its text is not a number, so it also counts as no rate.
    EXPECT_FALSE(PricingStore(db).currencyRate("USD", "EUR").has_value());
    EXPECT_FALSE(PricingStore(db).currencyRate("USD", "GBP").has_value());
}

TEST(CurrencyRatesTest, FreshDatabaseAnswersWithTheSeedRateUntilALaterRateArrives)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    const auto seed = PricingStore(db).currencyRate("USD", "EUR");
    ASSERT_TRUE(seed.has_value());
    EXPECT_EQ(seed->rate, *Decimal::fromString("0.92"));
    EXPECT_EQ(seed->provider, "seed");
    EXPECT_EQ(seed->id, CurrencyRateID("fx-usd-eur"));

    // The timestamp lies far ahead so that this row is later than the seed, whatever date the seed
    // carries.
    db.execute("INSERT INTO currency_rates (id, source_currency, destination_currency, rate, rate_timestamp, provider) "
               "VALUES ('fx-live', 'USD', 'EUR', '0.95', '2099-01-01T00:00:00.000Z', 'live');");
    EXPECT_EQ(PricingStore(db).currencyRate("USD", "EUR")->id, CurrencyRateID("fx-live"));
}

} // namespace
} // namespace tessavane

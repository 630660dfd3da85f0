#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

constexpr char pricingStoreObservationsHolo[] = "card.tcgdex.base1-4.variant.holo";

void insertSnapshot(SQLiteDatabase& db, const std::string& values)
{
    db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, market, "
               "market_text, provider_timestamp, retrieved_at, observation_hash, data_source, marketplace_name) "
               "VALUES " +
               values + ";");
}

std::vector<std::string> pricingStoreObservationsIds(const std::vector<PriceSnapshot>& snapshots)
{
    std::vector<std::string> result;
    for (const auto& snapshot : snapshots) {
        result.push_back(snapshot.id.rawValue());
    }
    return result;
}

TEST(PricingStoreObservationsTest, NewestPerVariantAndMarketplaceOrderedByMarketplace)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // At TCGplayer: two card-level rows with equal retrieval (the later provider time wins) and one
    // holo row. At Cardmarket: equal retrieval and provider time, so the greater hash wins.
    // Another card's row stays out.
    insertSnapshot(db, std::string("('t-old', '") + Keys::charizard +
                           "', NULL, 'mkt-tcgplayer', 'USD', NULL, '10', '2024-01-01T00:00:00.000Z', "
                           "'2024-05-01T00:00:00.000Z', 'h1', 'tcgdex', 'TCGplayer'), "
                           "('t-new', '" +
                           Keys::charizard +
                           "', NULL, 'mkt-tcgplayer', 'USD', NULL, '11', '2024-02-01T00:00:00.000Z', "
                           "'2024-05-01T00:00:00.000Z', 'h2', 'tcgdex', 'TCGplayer'), "
                           "('t-holo', '" +
                           Keys::charizard + "', '" + pricingStoreObservationsHolo +
                           "', 'mkt-tcgplayer', 'USD', NULL, '30', NULL, '2024-04-01T00:00:00.000Z', 'h3', "
                           "'tcgdex', 'TCGplayer'), "
                           "('c-a', '" +
                           Keys::charizard +
                           "', NULL, 'mkt-cardmarket', 'EUR', NULL, '9', NULL, '2024-05-01T00:00:00.000Z', 'ha', "
                           "'tcgdex', 'Cardmarket'), "
                           "('c-b', '" +
                           Keys::charizard +
                           "', NULL, 'mkt-cardmarket', 'EUR', NULL, '8', NULL, '2024-05-01T00:00:00.000Z', 'hb', "
                           "'tcgdex', 'Cardmarket'), "
                           "('other', '" +
                           Keys::pikachuBase +
                           "', NULL, 'mkt-cardmarket', 'EUR', NULL, '1', NULL, '2024-06-01T00:00:00.000Z', 'hz', "
                           "'tcgdex', 'Cardmarket')");

    PricingStore store(db);
    const auto all = store.latestSnapshots(CardID(Keys::charizard), std::nullopt);
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].id.rawValue(), "c-b");
    EXPECT_EQ(all[0].market, *Decimal::fromString("8"));
    EXPECT_EQ(all[0].currency, "EUR");
    EXPECT_EQ(all[0].marketplaceName, "Cardmarket");
    EXPECT_EQ(all[0].marketplaceID, MarketplaceID("mkt-cardmarket"));
    // Rows of one marketplace come in no set order among themselves.
    const auto tcgplayer = pricingStoreObservationsIds({all[1], all[2]});
    EXPECT_TRUE((tcgplayer == std::vector<std::string>{"t-new", "t-holo"} ||
                 tcgplayer == std::vector<std::string>{"t-holo", "t-new"}));

    EXPECT_EQ(pricingStoreObservationsIds(
                  store.latestSnapshots(CardID(Keys::charizard), CardVariantID(pricingStoreObservationsHolo))),
              (std::vector<std::string>{"t-holo"}));
    EXPECT_TRUE(store.latestSnapshots(CardID(Keys::raichu), std::nullopt).empty());
}

TEST(PricingStoreObservationsTest, UnreadableStoredValuesTakeTheirDefaults)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Empty market text falls back to the REAL copy; a missing source reads as "tcgdex"; the variant-less
    // row has no variant.
    db.execute(std::string("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, market_text, "
                           "low, low_text, retrieved_at) VALUES ('s', '") +
               Keys::charizard + "', 'mkt-tcgplayer', 'USD', 12.5, '', NULL, 'abc', '2024-05-01T00:00:00.000Z');");

    const auto snapshots = PricingStore(db).latestSnapshots(CardID(Keys::charizard), std::nullopt);
    ASSERT_EQ(snapshots.size(), 1U);
    EXPECT_EQ(snapshots[0].market, *Decimal::fromString("12.5"));
    EXPECT_FALSE(snapshots[0].low.has_value());
    EXPECT_FALSE(snapshots[0].cardVariantID.has_value());
    EXPECT_EQ(snapshots[0].dataSource, "tcgdex");
    EXPECT_EQ(snapshots[0].cardID, CardID(Keys::charizard));
}

TEST(PricingStoreObservationsTest, ProductsReadTheirMatchTypeOrTheExactFlag)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    db.execute(std::string("INSERT INTO marketplace_products (id, card_id, card_variant_id, marketplace_id, "
                           "provider_product_id, product_url, is_exact_match, search_url, match_type, "
                           "last_verified_at) VALUES "
                           "('p1', '") +
               Keys::charizard + "', '" + pricingStoreObservationsHolo +
               "', 'mkt-tcgplayer', '42', 'https://t.example/p/42', 1, NULL, 'provider_mapping', "
               "'2024-05-01T00:00:00.000Z'), "
               "('p2', '" +
               Keys::charizard +
               "', NULL, 'mkt-cardmarket', NULL, 'not a url', 1, 'https://c.example/s?q=x', 'bogus', NULL), "
               "('p3', '" +
               Keys::charizard +
               "', NULL, 'mkt-ebay', NULL, NULL, 0, NULL, 'bogus', NULL), "
               "('p4', '" +
               Keys::pikachuBase + "', NULL, 'mkt-ebay', NULL, NULL, 0, NULL, 'exact', NULL);");

    auto products = PricingStore(db).marketplaceProducts(CardID(Keys::charizard));
    std::sort(products.begin(), products.end(),
              [](const auto& a, const auto& b) { return a.id.rawValue() < b.id.rawValue(); });
    ASSERT_EQ(products.size(), 3U);

    EXPECT_EQ(products[0].matchType, ProductMatchType::providerMapping);
    EXPECT_EQ(products[0].cardVariantID, CardVariantID(pricingStoreObservationsHolo));
    EXPECT_EQ(products[0].providerProductID, "42");
    EXPECT_EQ(products[0].productURL, "https://t.example/p/42");
    EXPECT_TRUE(products[0].lastVerifiedAt.has_value());

    EXPECT_EQ(products[1].matchType, ProductMatchType::exact);
    EXPECT_FALSE(products[1].productURL.has_value());
    EXPECT_EQ(products[1].searchURL, "https://c.example/s?q=x");
    EXPECT_EQ(products[1].marketplaceID, MarketplaceID("mkt-cardmarket"));

    EXPECT_EQ(products[2].matchType, ProductMatchType::search);
}

} // namespace
} // namespace tessavane

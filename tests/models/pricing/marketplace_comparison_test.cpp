/*
 * Checks how marketplaces are paired with a card's products and price snapshots, and which address
 * each pairing leads to. The factories create minimal records that are linked only by marketplace
 * id. One test varies a single product to see when its own page is used and when a search takes
 * over; the other checks order and the choice among several candidates.
 */
#include "models/pricing/marketplace_comparison.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The search template is built from the id, so the address expected for a marketplace can be read
// straight from its name.
Marketplace marketplace(const char* id)
{
    return Marketplace{.id = MarketplaceID(id),
                       .code = id,
                       .name = id,
                       .searchURLTemplate = std::string("https://") + id + ".example/s?q={query}"};
}

MarketplaceProduct product(const char* id, const char* marketplaceID, ProductMatchType matchType,
                           std::optional<std::string> productURL, std::optional<std::string> searchURL = std::nullopt)
{
    return MarketplaceProduct{.id = MarketplaceProductID(id),
                              .marketplaceID = MarketplaceID(marketplaceID),
                              .productURL = std::move(productURL),
                              .searchURL = std::move(searchURL),
                              .matchType = matchType};
}

PriceSnapshot marketplaceComparisonSnapshot(const char* id, const char* marketplaceID)
{
    return PriceSnapshot{.id = PriceSnapshotID(id), .marketplaceID = MarketplaceID(marketplaceID)};
}

TEST(MarketplaceComparisonTest, ExactLinkOnlyForMappedProductsWithAWebAddress)
{
    struct Case {
        ProductMatchType matchType;
        std::optional<std::string> productURL;
        std::optional<std::string> searchURL;
        const char* destination;
        bool exact;
    };
    // The product page is used when the match is exact or mapped by a provider and the address is
    // a web one. Otherwise the product's search address is next, and after that the marketplace
    // template with the search text filled in. File addresses are passed over at both steps, so
    // the last case ends at the template. The exact flag is true only when the product page was
    // chosen, not merely because the match type is exact.
    const Case cases[] = {
        {ProductMatchType::exact, "https://m.example/p/1", std::nullopt, "https://m.example/p/1", true},
        {ProductMatchType::providerMapping, "https://m.example/p/1", std::nullopt, "https://m.example/p/1", true},
        {ProductMatchType::search, "https://m.example/p/1", "https://m.example/s/1", "https://m.example/s/1", false},
        {ProductMatchType::unknown, "https://m.example/p/1", std::nullopt, "https://m.example/s?q=Mew%20%26%20Mewtwo",
         false},
        {ProductMatchType::exact, std::nullopt, std::nullopt, "https://m.example/s?q=Mew%20%26%20Mewtwo", false},
        {ProductMatchType::exact, "file:///etc/passwd", "file:///tmp/x", "https://m.example/s?q=Mew%20%26%20Mewtwo",
         false},
    };
    for (const auto& testCase : cases) {
        // The ampersand in the search text must be encoded as %26; left bare, it would end the
        // query value after "Mew".
        const auto comparisons = marketplaceComparisons(
            {marketplace("m")}, {product("p", "m", testCase.matchType, testCase.productURL, testCase.searchURL)}, {},
            "Mew & Mewtwo", "https://web.example");
        ASSERT_EQ(comparisons.size(), 1u);
        EXPECT_EQ(comparisons[0].destinationURL, testCase.destination);
        EXPECT_EQ(comparisons[0].isExactMatch, testCase.exact);
        // The product stays attached even when its page isn't used as the destination.
        ASSERT_TRUE(comparisons[0].product.has_value());
        EXPECT_EQ(comparisons[0].product->id, MarketplaceProductID("p"));
    }
}

TEST(MarketplaceComparisonTest, FollowsTheMarketplaceOrderTakingTheFirstProductAndSnapshotOfEach)
{
    // The marketplaces are deliberately out of alphabetical order, and "a" has two products and
    // two snapshots. The result must follow the marketplace list, and the first entry of each kind
    // wins, so the caller's ordering of products and snapshots decides what is shown.
    const auto comparisons = marketplaceComparisons(
        {marketplace("b"), marketplace("a"), marketplace("c")},
        {product("a-1", "a", ProductMatchType::exact, "https://a.example/p/1"),
         product("a-2", "a", ProductMatchType::exact, "https://a.example/p/2")},
        {marketplaceComparisonSnapshot("price-a-holo", "a"), marketplaceComparisonSnapshot("price-a-normal", "a"),
         marketplaceComparisonSnapshot("price-b", "b")},
        "Mew", "https://web.example");

    ASSERT_EQ(comparisons.size(), 3u);
    EXPECT_EQ(comparisons[0].marketplace.id, MarketplaceID("b"));
    // A marketplace without a product still gets an entry and can still carry a price; the two
    // lookups are independent.
    EXPECT_FALSE(comparisons[0].product.has_value());
    EXPECT_EQ(comparisons[0].latestSnapshot->id, PriceSnapshotID("price-b"));
    EXPECT_EQ(comparisons[1].product->id, MarketplaceProductID("a-1"));
    EXPECT_EQ(comparisons[1].latestSnapshot->id, PriceSnapshotID("price-a-holo"));
    // With neither product nor snapshot, the entry remains and leads to a search.
    EXPECT_EQ(comparisons[2].destinationURL, "https://c.example/s?q=Mew");
    EXPECT_FALSE(comparisons[2].latestSnapshot.has_value());
    EXPECT_TRUE(marketplaceComparisons({}, {}, {}, "Mew", "https://web.example").empty());
}

} // namespace
} // namespace tessavane

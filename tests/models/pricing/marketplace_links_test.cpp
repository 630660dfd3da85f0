/*
 * Checks how the search text for a card is put together, how that text becomes a marketplace
 * search address, and which addresses count as openable. The steps are tested separately, although
 * the text from the first is the kind of input the second takes.
 */
#include "models/pricing/marketplace_links.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The set name is fixed, so expected search texts contain "Base Set" after the card name.
CatalogCardDetail card(std::string name, std::optional<std::string> number, std::optional<std::string> rarity)
{
    CatalogCardDetail detail;
    detail.card.name = std::move(name);
    detail.card.collectorNumber = std::move(number);
    detail.set.name = "Base Set";
    if (rarity) {
        detail.rarity = Rarity{.name = *rarity};
    }
    return detail;
}

Marketplace marketplaceLinksMarketplace(std::optional<std::string> searchTemplate)
{
    return Marketplace{.id = MarketplaceID("m"), .code = "m", .name = "M", .searchURLTemplate = searchTemplate};
}

TEST(MarketplaceLinksTest, SearchTextJoinsTheCardsNamesLeavingOutEmptyParts)
{
    EXPECT_EQ(MarketplaceLinks::searchText(card("Pikachu", "58/102", "Common")), "Pikachu Base Set 58/102 Common");
    // Empty strings are treated like absent values. Joining them anyway would leave stray spaces
    // at the end.
    EXPECT_EQ(MarketplaceLinks::searchText(card("Pikachu", "", "")), "Pikachu Base Set");
    EXPECT_EQ(MarketplaceLinks::searchText(card("Pikachu", std::nullopt, "Rare")), "Pikachu Base Set Rare");
}

TEST(MarketplaceLinksTest, SearchDestinationEncodesTheTextAsOneQueryValue)
{
    struct Case {
        std::optional<std::string> searchTemplate;
        const char* text;
        const char* endpoint;
        const char* destination;
    };
    // Spaces, ampersands and plus signs are encoded, while the slash in 58/102 stays as it is.
    // Each placeholder in a template is replaced, not just the first. A missing template, or one
    // that isn't a web address, falls back to the search page under the endpoint. There a trailing
    // slash isn't doubled, and a port and path are kept.
    const Case cases[] = {
        {"https://m.example/s?q={query}", "Pikachu Base Set 58/102 Common", "https://web.example",
         "https://m.example/s?q=Pikachu%20Base%20Set%2058/102%20Common"},
        {"https://m.example/s?q={query}&lang=en", "Pikachu & Zekrom-GX", "https://web.example",
         "https://m.example/s?q=Pikachu%20%26%20Zekrom-GX&lang=en"},
        {"https://m.example/{query}/s?q={query}", "a+b", "https://web.example", "https://m.example/a%2Bb/s?q=a%2Bb"},
        {std::nullopt, "Pikachu & Zekrom-GX", "https://web.example/",
         "https://web.example/search?q=Pikachu%20%26%20Zekrom-GX"},
        {"no template here {query}", "Mew", "https://web.example", "https://web.example/search?q=Mew"},
        {std::nullopt, "Mew", "https://web.example:8443/path", "https://web.example:8443/path/search?q=Mew"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(MarketplaceLinks::searchDestination(marketplaceLinksMarketplace(testCase.searchTemplate),
                                                      testCase.text, testCase.endpoint),
                  testCase.destination)
            << testCase.text;
    }
}

TEST(MarketplaceLinksTest, OnlyWebAddressesAreOpened)
{
    EXPECT_TRUE(MarketplaceLinks::isOpenable("https://m.example/p/1"));
    // The scheme is compared without regard to case, and plain http is accepted as well as https.
    EXPECT_TRUE(MarketplaceLinks::isOpenable("HTTP://m.example/p/1"));
    EXPECT_FALSE(MarketplaceLinks::isOpenable("file:///etc/passwd"));
    EXPECT_FALSE(MarketplaceLinks::isOpenable("javascript:alert(1)"));
    // An address without a scheme is refused, not completed with a default one.
    EXPECT_FALSE(MarketplaceLinks::isOpenable("m.example/p/1"));
    EXPECT_FALSE(MarketplaceLinks::isOpenable(""));
}

} // namespace
} // namespace tessavane

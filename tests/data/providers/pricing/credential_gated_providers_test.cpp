/*
 * Checks two providers that take a keychain store and an optional source callable, one giving
 * price quotes and the other marketplace listings. Without a source both answer with empty
 * results, and with one they pass on what it returns, including an exception it throws. The last
 * test covers how the eBay marketplace record handed to the listings provider is picked from a
 * list.
 */
#include "data/providers/pricing/ebay_marketplace_provider.h"
#include "data/providers/pricing/price_charting_pricing_provider.h"
#include "foundation/errors/app_error.h"
#include "foundation/keychain/keychain_credential_store.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

PricingRequest credentialGatedRequest()
{
    PricingRequest request;
    request.cardID = CardID("card.tcgdex.sv1-25");
    request.providerCardID = "sv1-25";
    return request;
}

// A store whose service nobody answers: reading it would fail, so a provider that read it would fail too.
std::shared_ptr<KeychainCredentialStore> credentialGatedStore()
{
    return std::make_shared<KeychainCredentialStore>("tessavane.tests.unreachable");
}

TEST(CredentialGatedProvidersTest, WithoutAnInjectedSourceNothingIsAskedOrReturned)
{
    PriceChartingPricingProvider priceCharting(credentialGatedStore());
    EXPECT_EQ(priceCharting.providerID(), "pp-pricecharting");
    EXPECT_EQ(priceCharting.sourceName(), "pricecharting");
    EXPECT_TRUE(priceCharting.quotes(credentialGatedRequest(), {}).empty());

    const EBayMarketplaceProvider ebay(EBayMarketplaceProvider::marketplaceFrom({}), credentialGatedStore());
    EXPECT_TRUE(ebay.listings(credentialGatedRequest()).empty());
}

TEST(CredentialGatedProvidersTest, AnInjectedSourceIsAnsweredUnchangedErrorsIncluded)
{
    NormalizedMarketQuote quote;
    quote.cardID = CardID("card.tcgdex.sv1-25");
    quote.marketplaceCode = "pricecharting";
    PriceChartingPricingProvider priceCharting(
        credentialGatedStore(), [&](const PricingRequest&) { return std::vector<NormalizedMarketQuote>{quote}; });
    // Whole quotes are compared, so a provider that filled in a field left unset above, such as
    // the currency, would fail here.
    EXPECT_EQ(priceCharting.quotes(credentialGatedRequest(), {}), std::vector<NormalizedMarketQuote>{quote});

    MarketplaceListing first;
    first.id = "listing-1";
    MarketplaceListing second;
    second.id = "listing-2";
    const EBayMarketplaceProvider ebay(EBayMarketplaceProvider::marketplaceFrom({}), credentialGatedStore(),
                                       [&](const PricingRequest&) {
                                           return std::vector<MarketplaceListing>{first, second};
                                       });
    EXPECT_EQ(ebay.listings(credentialGatedRequest()).size(), 2u);

    // The explicit return type is needed because the body only throws: the lambda would otherwise
    // be deduced to return void and could not supply listings.
    const EBayMarketplaceProvider failing(
        EBayMarketplaceProvider::marketplaceFrom({}), credentialGatedStore(),
        [](const PricingRequest&) -> std::vector<MarketplaceListing> { throw AppError::throttled(3.0); });
    EXPECT_THROW(failing.listings(credentialGatedRequest()), AppError);
}

TEST(CredentialGatedProvidersTest, TheEBayMarketplaceIsTheTaxonomysOrABuiltInOne)
{
    // An empty list gives the built-in record, which offers listings but no pricing.
    const auto builtIn = EBayMarketplaceProvider::marketplaceFrom({});
    EXPECT_EQ(builtIn.id, MarketplaceID("mkt-ebay"));
    EXPECT_EQ(builtIn.code, "ebay");
    EXPECT_EQ(builtIn.name, "eBay");
    EXPECT_TRUE(builtIn.supportsListings);
    EXPECT_FALSE(builtIn.supportsPricing);

    Marketplace taxonomy;
    taxonomy.id = MarketplaceID("marketplace.ebay.us");
    taxonomy.code = "ebay";
    taxonomy.name = "eBay US";
    // The copy differs from the wanted record in its code alone and stands first in the list, so
    // neither taking the front entry nor matching on id or name would pass.
    Marketplace other = taxonomy;
    other.code = "tcgplayer";
    EXPECT_EQ(EBayMarketplaceProvider::marketplaceFrom({other, taxonomy}), taxonomy);
}

} // namespace
} // namespace tessavane

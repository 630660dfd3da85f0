/*
 * Answers listing requests by forwarding them to an injected function, and picks the marketplace
 * record that describes the source from a taxonomy, with a fixed fallback.
 */
#include "data/providers/pricing/ebay_marketplace_provider.h"

#include <algorithm>

namespace tessavane {

EBayMarketplaceProvider::EBayMarketplaceProvider(Marketplace marketplace,
                                                 std::shared_ptr<KeychainCredentialStore> credentials,
                                                 ListingsSource listings)
    : m_marketplace(std::move(marketplace))
    , m_credentials(std::move(credentials))
    , m_listings(std::move(listings))
{
}

Marketplace EBayMarketplaceProvider::marketplaceFrom(const std::vector<Marketplace>& taxonomy)
{
    // The code is compared exactly, case included, and the first match wins; the copy returned
    // keeps the taxonomy's own id and name.
    const auto found = std::find_if(taxonomy.begin(), taxonomy.end(),
                                    [](const Marketplace& marketplace) { return marketplace.code == "ebay"; });
    if (found != taxonomy.end()) {
        return *found;
    }
    Marketplace builtIn;
    builtIn.id = MarketplaceID("mkt-ebay");
    builtIn.code = "ebay";
    builtIn.name = "eBay";
    builtIn.supportsListings = true;
    return builtIn;
}

std::vector<MarketplaceListing> EBayMarketplaceProvider::listings(const PricingRequest& request) const
{
    // Calling an empty std::function throws std::bad_function_call, so the test is what turns a
    // missing source into an empty list.
    return m_listings ? m_listings(request) : std::vector<MarketplaceListing>{};
}

} // namespace tessavane

#pragma once

#include "models/pricing/marketplace_listing.h"
#include "models/pricing/pricing_request.h"
#include "models/taxonomy/taxonomy_records.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessavane {

class KeychainCredentialStore;

// The listings of the eBay marketplace for the price comparison. eBay's service is never called: without an
// injected source every request gives no listings, whether or not the user stored a token under
// `credentialAccount`.
class EBayMarketplaceProvider {
public:
    static constexpr const char* credentialAccount = "ebay.oauth_token";

    using ListingsSource = std::function<std::vector<MarketplaceListing>(const PricingRequest&)>;

    EBayMarketplaceProvider(Marketplace marketplace, std::shared_ptr<KeychainCredentialStore> credentials,
                            ListingsSource listings = {});

    // The taxonomy's marketplace of code "ebay", or a built-in one ("mkt-ebay", listings only) when it has none.
    static Marketplace marketplaceFrom(const std::vector<Marketplace>& taxonomy);

    const Marketplace& marketplace() const { return m_marketplace; }
    // The injected source's listings (its failures unchanged), or none.
    std::vector<MarketplaceListing> listings(const PricingRequest& request) const;

private:
    Marketplace m_marketplace;
    std::shared_ptr<KeychainCredentialStore> m_credentials;
    ListingsSource m_listings;
};

} // namespace tessavane

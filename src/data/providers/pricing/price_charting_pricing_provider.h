#pragma once

#include "models/pricing/pricing_provider.h"

#include <functional>
#include <memory>

namespace tessavane {

class KeychainCredentialStore;

// The third price source. PriceCharting's service is never called: without an injected source every request
// gives no quotes, whether or not the user stored a key under `credentialAccount`.
class PriceChartingPricingProvider final : public PricingProvider {
public:
    static constexpr const char* credentialAccount = "pricecharting.api_key";
    static constexpr const char* source = "pricecharting";

    using QuotesSource = std::function<std::vector<NormalizedMarketQuote>(const PricingRequest&)>;

    PriceChartingPricingProvider(std::shared_ptr<KeychainCredentialStore> credentials, QuotesSource quotes = {});

    std::string sourceName() const override;
    std::string providerID() const override;
    // The injected source's quotes (its failures unchanged), or none.
    std::vector<NormalizedMarketQuote> quotes(const PricingRequest& request,
                                              const PricingRequestContext& context) override;

private:
    std::shared_ptr<KeychainCredentialStore> m_credentials;
    QuotesSource m_quotes;
};

} // namespace tessavane

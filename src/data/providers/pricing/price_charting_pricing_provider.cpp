/*
 * Answers each pricing request through an injected function and reports a fixed source name and
 * provider id.
 */
#include "data/providers/pricing/price_charting_pricing_provider.h"

namespace tessavane {

PriceChartingPricingProvider::PriceChartingPricingProvider(std::shared_ptr<KeychainCredentialStore> credentials,
                                                           QuotesSource quotes)
    : m_credentials(std::move(credentials))
    , m_quotes(std::move(quotes))
{
}

std::string PriceChartingPricingProvider::sourceName() const
{
    return source;
}

std::string PriceChartingPricingProvider::providerID() const
{
    return PricingProviderID::priceCharting;
}

std::vector<NormalizedMarketQuote> PriceChartingPricingProvider::quotes(const PricingRequest& request,
                                                                        const PricingRequestContext&)
{
    // The test comes first because calling an empty std::function throws std::bad_function_call.
    // The request context stays here; the source sees the request alone.
    return m_quotes ? m_quotes(request) : std::vector<NormalizedMarketQuote>{};
}

} // namespace tessavane

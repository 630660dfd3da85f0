/*
 * Gets a card's price snapshot from the TCGdex client and maps it to normalized quotes. The
 * request context supplies the cancellation check and decides the priority of the fetch, and the
 * clock stamps the quotes.
 */
#include "services/pricing/tcgdex_pricing_provider.h"

#include "data/providers/pricing/tcgdex_pricing_mapper.h"
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "services/catalog_provider/catalog_app_error.h"

namespace tessavane {

TCGdexPricingProvider::TCGdexPricingProvider(std::shared_ptr<TCGdexProvider> provider, Clock now)
    : m_provider(std::move(provider))
    , m_now(std::move(now))
{
    if (!m_now) {
        m_now = [] { return Timestamp(std::chrono::system_clock::now()); };
    }
}

CatalogRequestPriority TCGdexPricingProvider::priority(const PricingRequestContext& context)
{
    const bool userWaits = context.source == PricingNetworkSource::matchConfirmation ||
                           context.source == PricingNetworkSource::manualRefresh;
    return userWaits ? CatalogRequestPriority::interactive : CatalogRequestPriority::background;
}

std::string TCGdexPricingProvider::sourceName() const
{
    return TCGdexPricingMapper::dataSource;
}

std::string TCGdexPricingProvider::providerID() const
{
    return PricingProviderID::tcgdex;
}

std::vector<NormalizedMarketQuote> TCGdexPricingProvider::quotes(const PricingRequest& request,
                                                                 const PricingRequestContext& context)
{
    CatalogRemotePricingSnapshot snapshot;
    try {
        // Checked inside the try block, so a cancellation is converted by asAppError like a failed
        // fetch.
        context.cancellation.throwIfCancelled();
        snapshot = m_provider->fetchPricing(request.providerCardID, priority(context));
    } catch (...) {
        throw asAppError(std::current_exception());
    }
    // An empty snapshot is not an error; the caller simply gets no quotes.
    if (snapshot.isEmpty()) {
        return {};
    }
    // The clock is read after the fetch returns, so time spent waiting for it does not make the
    // stamp older.
    return TCGdexPricingMapper::quotes(snapshot, request, m_now());
}

} // namespace tessavane

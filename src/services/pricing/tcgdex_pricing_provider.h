#pragma once

#include "models/catalog/catalog_request_priority.h"
#include "models/pricing/pricing_provider.h"

#include <functional>
#include <memory>

namespace tessavane {

class TCGdexProvider;

// The first price source: the pricing block of the card's TCGdex document, fetched through the TCGdex client (which
// owns pacing and retries) and mapped by TCGdexPricingMapper. Match confirmations and manual refreshes ask at
// interactive priority, everything else at background priority.
class TCGdexPricingProvider final : public PricingProvider {
public:
    using Clock = std::function<Timestamp()>;

    // Without a clock, the wall clock stamps the quotes.
    explicit TCGdexPricingProvider(std::shared_ptr<TCGdexProvider> provider, Clock now = {});

    // Interactive for a match confirmation or a manual refresh, background for anything else.
    static CatalogRequestPriority priority(const PricingRequestContext& context);

    std::string sourceName() const override;
    std::string providerID() const override;
    // Throws the fetch's failure as an AppError.
    std::vector<NormalizedMarketQuote> quotes(const PricingRequest& request,
                                              const PricingRequestContext& context) override;

private:
    std::shared_ptr<TCGdexProvider> m_provider;
    Clock m_now;
};

} // namespace tessavane

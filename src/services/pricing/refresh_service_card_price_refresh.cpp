#include "services/pricing/refresh_service_card_price_refresh.h"

#include "services/pricing/pricing_failure_error.h"
#include "services/pricing/pricing_refresh_service.h"

namespace tessavane {

RefreshServiceCardPriceRefresh::RefreshServiceCardPriceRefresh(std::shared_ptr<PricingRefreshService> service)
    : m_service(std::move(service))
{
}

void RefreshServiceCardPriceRefresh::refresh(const CardID& cardID)
{
    // A refresh that stored nothing because its source failed is a failure to the collector, not a refreshed price.
    const auto failure = m_service->refresh(cardID);
    if (failure) {
        throwPricingFailure(*failure);
    }
}

} // namespace tessavane

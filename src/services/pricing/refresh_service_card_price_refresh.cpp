#include "services/pricing/refresh_service_card_price_refresh.h"

#include "services/pricing/pricing_refresh_service.h"

namespace tessavane {

RefreshServiceCardPriceRefresh::RefreshServiceCardPriceRefresh(std::shared_ptr<PricingRefreshService> service)
    : m_service(std::move(service))
{
}

void RefreshServiceCardPriceRefresh::refresh(const CardID& cardID)
{
    m_service->refresh(cardID);
}

} // namespace tessavane

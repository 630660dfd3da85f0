#include "services/pricing/refresh_service_card_price_refresh.h"

#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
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
    if (!failure) {
        return;
    }
    switch (*failure) {
    case PricingFailureCategory::cancelled:
        throw CancellationError();
    case PricingFailureCategory::connection:
        throw AppError::offline();
    case PricingFailureCategory::rateLimited:
        throw AppError::throttled(std::nullopt);
    default:
        throw AppError::apiUnavailable("pricing");
    }
}

} // namespace tessavane

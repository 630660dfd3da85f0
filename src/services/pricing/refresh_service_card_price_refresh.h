#pragma once

#include "services/card_details/card_details_later_services.h"

#include <memory>

namespace tessavane {

class PricingRefreshService;

// The card page's price refresh: the refresh service's one-card refresh, which goes through the request
// coordinator and keeps the card's bookkeeping row.
class RefreshServiceCardPriceRefresh final : public CardPriceRefreshing {
public:
    explicit RefreshServiceCardPriceRefresh(std::shared_ptr<PricingRefreshService> service);

    void refresh(const CardID& cardID) override;

private:
    std::shared_ptr<PricingRefreshService> m_service;
};

} // namespace tessavane

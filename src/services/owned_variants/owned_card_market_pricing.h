#pragma once

#include "services/owned_variants/owned_card_detail_fetching.h"

#include <memory>

namespace tessavane {

class PricingRepository;
class PricingRequestCoordinator;

// Stores the prices an owned card's document carries as quotes, then refreshes the card through the providers the
// document does not stand for.
class OwnedCardMarketPricing : public OwnedCardPricingApplying {
public:
    OwnedCardMarketPricing(std::shared_ptr<PricingRepository> repository,
                           std::shared_ptr<PricingRequestCoordinator> coordinator);

    bool applyPricing(const CardID& cardID, const CatalogRemotePricingSnapshot& snapshot) override;

private:
    std::shared_ptr<PricingRepository> m_repository;
    std::shared_ptr<PricingRequestCoordinator> m_coordinator;
};

} // namespace tessavane

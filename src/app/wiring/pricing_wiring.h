#pragma once

#include "features/launch/launch_policy.h"

#include <memory>

namespace tessavane {

class CardPriceRefreshing;
class CatalogPriceBuildService;
class CoreWiring;
class EBayMarketplaceProvider;
class NewestPriceObservationRebuild;
class OwnedCardVariantHydrator;
class PricingRefreshService;
class PricingRequestCoordinator;
class TaskGroup;

// Prices: the price sources behind one per-card request coordinator, the collection and card refreshes, the
// background price build of the whole catalog, the eBay listings of the comparison, the owned-card hydration, the
// rebuild of the kept newest price observations and the collection's valuation made once at launch.
class PricingWiring {
public:
    PricingWiring(const CoreWiring& core, LaunchPolicy policy);
    ~PricingWiring();
    PricingWiring(const PricingWiring&) = delete;
    PricingWiring& operator=(const PricingWiring&) = delete;

    const std::shared_ptr<PricingRequestCoordinator>& pricingCoordinator() const { return m_pricingCoordinator; }
    // Two card refreshes in flight at most.
    const std::shared_ptr<PricingRefreshService>& pricingRefresh() const { return m_pricingRefresh; }
    // The one price refresh of a card, held by the card pages and the scan import alike.
    const std::shared_ptr<CardPriceRefreshing>& cardPriceRefresh() const { return m_cardPriceRefresh; }
    // Without background work it keeps its state but never runs its worker.
    const std::shared_ptr<CatalogPriceBuildService>& catalogPriceBuild() const { return m_catalogPriceBuild; }
    const std::shared_ptr<EBayMarketplaceProvider>& ebayListings() const { return m_ebayListings; }

    // Starts fetching owned cards' documents for their variants and prices; nothing without background work.
    void startHydration() const;

private:
    LaunchPolicy m_policy;
    std::shared_ptr<PricingRequestCoordinator> m_pricingCoordinator;
    std::shared_ptr<PricingRefreshService> m_pricingRefresh;
    std::shared_ptr<CardPriceRefreshing> m_cardPriceRefresh;
    std::shared_ptr<EBayMarketplaceProvider> m_ebayListings;
    std::shared_ptr<OwnedCardVariantHydrator> m_variantHydrator;
    std::shared_ptr<CatalogPriceBuildService> m_catalogPriceBuild;
    // Last, so both stop before the services they read: the opened file's kept newest observations checked and
    // rebuilt when they no longer describe its prices, and the valuation the home page's value card then finds ready.
    std::shared_ptr<NewestPriceObservationRebuild> m_newestObservations;
    std::unique_ptr<TaskGroup> m_launchValuation;
};

} // namespace tessavane

/*
 * Builds the pricing part of the container and runs its start-up work. The constructor makes one
 * list of price sources, puts a request coordinator over it, and hands that coordinator to the
 * collection refresh, the owned-card hydration and the catalog price build, so their price
 * requests meet in one place. The launch policy decides whether anything runs by itself: with
 * background work the constructor starts the observation rebuild and the launch valuation, and
 * startHydration starts the hydrator. The destructor ends the first two before the services go.
 */
#include "app/wiring/pricing_wiring.h"

#include "app/wiring/core_wiring.h"
#include "data/providers/pricing/ebay_marketplace_provider.h"
#include "data/providers/pricing/price_charting_pricing_provider.h"
#include "data/providers/pricing/tcgplayer_price_guide_provider.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/concurrency/task_group.h"
#include "foundation/environment/environment_variables.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/logging/app_logger.h"
#include "services/owned_variants/owned_card_market_pricing.h"
#include "services/owned_variants/owned_card_variant_hydrator.h"
#include "services/owned_variants/tcgdex_owned_card_detail_source.h"
#include "services/pricing/catalog_price_build_service.h"
#include "services/pricing/newest_price_observation_rebuild.h"
#include "services/pricing/pricing_refresh_service.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "services/pricing/refresh_service_card_price_refresh.h"
#include "services/pricing/tcgdex_pricing_provider.h"

namespace tessavane {
namespace {

// Card refreshes a collection-wide price refresh keeps in flight.
constexpr int pricingRefreshMaxConcurrent = 2;

// The taxonomy's marketplaces; none when they cannot be read, so the built-in records stand in.
std::vector<Marketplace> taxonomyMarketplaces(TaxonomyRepository& taxonomy)
{
    // Runs inside the constructor, so an exception let through here would end the construction of
    // the whole pricing part over a list that the eBay listings alone use.
    try {
        return taxonomy.marketplaces();
    } catch (const std::exception& error) {
        AppLogger(AppLogCategory::pricing).error("marketplaces unreadable", error);
        return {};
    }
}

} // namespace

PricingWiring::PricingWiring(const CoreWiring& core, LaunchPolicy policy)
    : m_policy(policy)
{
    // The price sources in their fixed order: "pp-tcgdex", "pp-tcgplayer-guide", "pp-pricecharting".
    auto guide = std::make_shared<TCGplayerGuideHTTPClient>(TCGplayerGuideHTTPClient::Options{
        .root = TCGplayerGuideEndpoint::resolveRoot(EnvironmentVariables::value), .transport = core.httpTransport()});
    // The coordinator and the refresh service take this same list, so a source added or moved here
    // changes for both.
    const std::vector<std::shared_ptr<PricingProvider>> providers{
        std::make_shared<TCGdexPricingProvider>(core.tcgdexProvider()),
        std::make_shared<TCGplayerPriceGuideProvider>(std::move(guide), TCGplayerPriceGuideProvider::defaultCacheTTL),
        std::make_shared<PriceChartingPricingProvider>(core.stores().credentials)};
    const auto& pricing = core.facade()->pricing();
    m_pricingCoordinator = std::make_shared<PricingRequestCoordinator>(providers, pricing);
    // Needs the coordinator made just above; moving this line up would hand the service a null
    // pointer.
    m_pricingRefresh = std::make_shared<PricingRefreshService>(providers, pricing, m_pricingCoordinator,
                                                               pricingRefreshMaxConcurrent, core.notifications());
    m_cardPriceRefresh = std::make_shared<RefreshServiceCardPriceRefresh>(m_pricingRefresh);
    m_ebayListings = std::make_shared<EBayMarketplaceProvider>(
        EBayMarketplaceProvider::marketplaceFrom(taxonomyMarketplaces(core.taxonomy())), core.stores().credentials);
    m_variantHydrator = std::make_shared<OwnedCardVariantHydrator>(
        core.database(), std::make_shared<TCGdexOwnedCardDetailSource>(core.tcgdexProvider()),
        std::make_shared<OwnedCardMarketPricing>(pricing, m_pricingCoordinator), core.notifications());
    // Built under either policy, so catalogPriceBuild() is not null without background work; the
    // last argument tells the service whether it may work.
    m_catalogPriceBuild = std::make_shared<CatalogPriceBuildService>(
        CatalogPriceBuildService::refreshThrough(m_pricingCoordinator), pricing, CatalogPriceBuildPolicy{},
        std::make_shared<SystemCatalogPriceBuildClock>(), core.notifications(), policy.startsBackgroundWork);
    if (policy.startsBackgroundWork) {
        m_newestObservations = std::make_shared<NewestPriceObservationRebuild>(core.database());
        m_newestObservations->start();
        m_launchValuation = std::make_unique<TaskGroup>();
        // The task captures its own copy of the shared pointer, so the repository lives as long as
        // the task, and nothing here refers to this object.
        m_launchValuation->spawn([repository = pricing] {
            try {
                // The summary itself is dropped: the call is made for what the repository keeps of
                // it.
                static_cast<void>(repository->collectionPricingSummary());
            } catch (const std::exception& error) {
                // The value card makes its own when it asks.
                AppLogger(AppLogCategory::pricing).error("launch valuation failed", error);
            }
        });
    }
}

PricingWiring::~PricingWiring()
{
    // Both pointers are null without background work, and resetting a null pointer does nothing.
    m_launchValuation.reset();
    m_newestObservations.reset();
}

void PricingWiring::startHydration() const
{
    // The hydrator exists under either policy; its start alone is withheld.
    if (m_policy.startsBackgroundWork) {
        m_variantHydrator->start();
    }
}

} // namespace tessavane

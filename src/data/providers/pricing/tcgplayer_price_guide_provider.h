#pragma once

#include "data/providers/pricing/tcgplayer_guide_http_client.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/logging/app_logger.h"
#include "models/pricing/pricing_provider.h"

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The second price source: the TCGplayer price guide. Finds the card's group by its set code, loads the group's
// products and prices once per `cacheTTL` (one load per group at a time, shared by every caller waiting for it),
// takes the one product carrying the card's collector number and prices each finish of the request in US dollars.
// A failed group load is not asked again for 60 s. Requests of the catalog price build are never answered from it.
// Safe to call from several threads; the network is never waited on under its lock.
class TCGplayerPriceGuideProvider final : public PricingProvider {
public:
    static constexpr const char* dataSource = "tcgplayer_price_guide";
    static constexpr std::chrono::seconds failureBlock{60};
    static constexpr double defaultCacheTTL = 21'600;

    using Clock = std::function<Timestamp()>;

    // Without a clock, the wall clock.
    TCGplayerPriceGuideProvider(std::shared_ptr<TCGplayerGuideFetching> fetcher, double cacheTTLSeconds,
                                Clock now = {});

    std::string sourceName() const override;
    std::string providerID() const override;
    std::vector<NormalizedMarketQuote> quotes(const PricingRequest& request,
                                              const PricingRequestContext& context) override;
    // The quotes with, when the preferred variant could not be priced, why ("no_market_listing", "no_market_price",
    // "mapping_unavailable"). Throws what the export client throws, logged.
    PricingAcquisitionResult acquisitionResult(const PricingRequest& request,
                                               const PricingRequestContext& context) override;

private:
    struct CachedCatalog {
        Timestamp fetchedAt{};
        std::vector<TCGplayerGuideProduct> products;
        std::vector<TCGplayerGuidePrice> prices;
    };
    // A failure reaches each joined caller as its own copy of the error.
    using CatalogLoaded = SharedOutcome<std::shared_ptr<const CachedCatalog>>;
    using CatalogLoad = std::shared_future<CatalogLoaded>;

    std::optional<TCGplayerGuideGroup> resolveGroup(const std::string& setCode);
    std::vector<TCGplayerGuideGroup> loadGroups();
    std::shared_ptr<const CachedCatalog> loadCatalog(std::int64_t groupID);
    bool isFresh(Timestamp fetchedAt, Timestamp now) const;

    std::shared_ptr<TCGplayerGuideFetching> m_fetcher;
    double m_cacheTTL;
    Clock m_now;
    AppLogger m_log{"app.tessavane", AppLogCategory::pricing};

    std::mutex m_mutex;
    std::optional<std::vector<TCGplayerGuideGroup>> m_cachedGroups;
    std::optional<Timestamp> m_groupsFetchedAt;
    std::map<std::int64_t, std::shared_ptr<const CachedCatalog>> m_catalogs;
    std::map<std::int64_t, CatalogLoad> m_catalogLoads;
    std::map<std::int64_t, Timestamp> m_recentFailures;
};

} // namespace tessavane

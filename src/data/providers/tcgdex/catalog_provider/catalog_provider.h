#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_card_search_query.h"
#include "data/providers/tcgdex/catalog_provider/catalog_provider_capabilities.h"
#include "data/providers/tcgdex/catalog_provider/catalog_remote_pricing_snapshot.h"
#include "models/catalog/catalog_language.h"
#include "models/catalog/catalog_request_priority.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "models/catalog_ingest/catalog_taxonomy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

using CatalogIngestSetWithCards = std::pair<CatalogIngestSet, std::vector<CatalogIngestCard>>;

// A source of catalog data. Fetches block the calling worker thread and throw CatalogProviderError; a source
// overriding one overload of a fetch should bring the others in with a using-declaration.
class CatalogProvider {
public:
    virtual ~CatalogProvider() = default;

    // Short name of the source ("tcgdex").
    virtual std::string sourceName() const = 0;
    // Code of the language the source was set up for.
    virtual std::string language() const = 0;
    virtual CatalogLanguage catalogLanguage() const;
    virtual CatalogProviderCapabilities capabilities() const;

    virtual CatalogTaxonomy fetchTaxonomy() = 0;
    virtual std::vector<CatalogIngestSeries> fetchSeries() = 0;
    // Every set in the short form, without cards.
    virtual std::vector<CatalogIngestSet> fetchSetBriefs() = 0;
    virtual CatalogIngestSetWithCards fetchSet(const std::string& providerID) = 0;
    virtual CatalogIngestCard fetchCard(const std::string& providerID) = 0;
    virtual std::vector<CatalogIngestCard> searchCards(const CatalogCardSearchQuery& query);
    virtual CatalogRemotePricingSnapshot fetchPricing(const std::string& providerCardID);

    // Sources that serve one language only ignore the language argument.
    virtual CatalogTaxonomy fetchTaxonomy(CatalogLanguage language);
    virtual std::vector<CatalogIngestSeries> fetchSeries(CatalogLanguage language);
    virtual std::vector<CatalogIngestSet> fetchSetBriefs(CatalogLanguage language);
    virtual CatalogIngestSetWithCards fetchSet(const std::string& providerID, CatalogLanguage language);
    virtual CatalogIngestCard fetchCard(const std::string& providerID, CatalogLanguage language);
    // Interactive and scan-candidate callers go ahead of background sync work at sources that queue.
    virtual CatalogIngestCard fetchCard(const std::string& providerID, CatalogRequestPriority priority);
    virtual CatalogIngestCard fetchCard(const std::string& providerID, CatalogLanguage language,
                                        CatalogRequestPriority priority);

    // The series a set belongs to, derived from the address of its logo or symbol.
    virtual std::optional<std::string> inferredSeriesProviderID(std::optional<std::string_view> artworkURL) const;
};

// An optional second interface of a source that counts its requests; callers probe for it with dynamic_cast.
class CatalogProviderMetricsReporting {
public:
    virtual ~CatalogProviderMetricsReporting() = default;

    virtual void beginCatalogSyncSession() = 0;
    // One line for the log.
    virtual std::string currentMetricsSummary() = 0;
    virtual CatalogProviderSyncMetrics currentSyncMetrics();
    virtual void logSyncMetrics() = 0;
    virtual void cancelPendingRequests() = 0;
};

// A source of artwork bytes. Requests sharing a de-duplication key are one request.
class CatalogAssetProvider {
public:
    virtual ~CatalogAssetProvider() = default;

    virtual bool canFetch(const std::string& url) const = 0;
    virtual std::string resolvedFetchURL(const std::string& url, CatalogArtworkKind kind) const;
    virtual std::vector<std::uint8_t> fetchData(const std::string& url, const std::optional<std::string>& dedupeKey,
                                                CatalogRequestPriority priority) = 0;
    // Raises the priority of the queued or running request with that key.
    virtual void promote(const std::string& dedupeKey, CatalogRequestPriority priority);
};

} // namespace tessavane

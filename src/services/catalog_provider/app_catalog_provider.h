#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"

#include <memory>

namespace tessavane {

// The application's catalog source: the wrapped source's answers unchanged, its failures thrown as AppError
// (asAppError). The metrics operations reach the wrapped source when it reports metrics, and do nothing (empty
// summary, zero counters) when it does not. Neither retries nor logs; holds no state of its own.
class AppCatalogProvider : public CatalogProvider, public CatalogProviderMetricsReporting {
public:
    explicit AppCatalogProvider(std::shared_ptr<CatalogProvider> inner);

    const std::shared_ptr<CatalogProvider>& inner() const { return m_inner; }

    std::string sourceName() const override;
    std::string language() const override;
    CatalogLanguage catalogLanguage() const override;
    CatalogProviderCapabilities capabilities() const override;

    CatalogTaxonomy fetchTaxonomy() override;
    std::vector<CatalogIngestSeries> fetchSeries() override;
    std::vector<CatalogIngestSet> fetchSetBriefs() override;
    CatalogIngestSetWithCards fetchSet(const std::string& providerID) override;
    CatalogIngestCard fetchCard(const std::string& providerID) override;
    std::vector<CatalogIngestCard> searchCards(const CatalogCardSearchQuery& query) override;
    CatalogRemotePricingSnapshot fetchPricing(const std::string& providerCardID) override;
    CatalogTaxonomy fetchTaxonomy(CatalogLanguage language) override;
    std::vector<CatalogIngestSeries> fetchSeries(CatalogLanguage language) override;
    std::vector<CatalogIngestSet> fetchSetBriefs(CatalogLanguage language) override;
    CatalogIngestSetWithCards fetchSet(const std::string& providerID, CatalogLanguage language) override;
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogLanguage language) override;
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogRequestPriority priority) override;
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogLanguage language,
                                CatalogRequestPriority priority) override;

    std::optional<std::string> inferredSeriesProviderID(std::optional<std::string_view> artworkURL) const override;

    void beginCatalogSyncSession() override;
    std::string currentMetricsSummary() override;
    CatalogProviderSyncMetrics currentSyncMetrics() override;
    void logSyncMetrics() override;
    void cancelPendingRequests() override;

private:
    CatalogProviderMetricsReporting* metrics() const;

    std::shared_ptr<CatalogProvider> m_inner;
};

// The card as the details page shows it: fetched at interactive priority.
CatalogIngestCard fetchCardForInteractiveDisplay(CatalogProvider& provider, const std::string& providerID);

} // namespace tessavane

#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "data/providers/tcgdex/client/tcgdex_configuration.h"
#include "data/providers/tcgdex/client/tcgdex_http_client.h"
#include "data/providers/tcgdex/client/tcgdex_sync_metrics.h"
#include "data/providers/tcgdex/provider/tcgdex_owned_card_document.h"
#include "foundation/concurrency/cancellation.h"
#include "models/catalog/catalog_language.h"
#include "models/catalog/catalog_request_priority.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// A source whose request metrics are the TCGdex scheduler's own.
class TCGdexMetricsReporting : public CatalogProviderMetricsReporting {
public:
    virtual TCGdexSyncMetrics currentMetrics() = 0;
};

// The catalog source over the TCGdex card API. Holds only its language, configuration and client: copies share the
// client's scheduler, so de-duplication, pacing and metrics are common to all of them. Every fetch blocks the
// calling thread and throws CatalogProviderError unchanged from the client, or `decoding` for an answer of the
// wrong shape (logged once as "[TCGdex] decode-failure").
class TCGdexProvider : public CatalogProvider, public TCGdexMetricsReporting {
public:
    static constexpr std::string_view tcgdexSourceName = "tcgdex";

    // Without a client, one of its own with its own scheduler and transport.
    TCGdexProvider(CatalogLanguage language, TCGdexConfiguration configuration,
                   std::optional<TCGdexHTTPClient> client = std::nullopt);
    // The language read leniently from its code, with the default configuration.
    TCGdexProvider(std::string_view languageCode, TCGdexHTTPClient client);

    std::string sourceName() const override;
    std::string language() const override;
    CatalogLanguage catalogLanguage() const override;
    CatalogProviderCapabilities capabilities() const override;
    const TCGdexConfiguration& configuration() const { return m_configuration; }
    const TCGdexHTTPClient& client() const { return m_client; }

    // The thirteen lists fetched concurrently; a list that fails in any way is empty, the whole never fails.
    CatalogTaxonomy fetchTaxonomy() override;
    CatalogTaxonomy fetchTaxonomy(CatalogLanguage language) override;
    std::vector<CatalogIngestSeries> fetchSeries() override;
    std::vector<CatalogIngestSeries> fetchSeries(CatalogLanguage language) override;
    std::vector<CatalogIngestSet> fetchSetBriefs() override;
    std::vector<CatalogIngestSet> fetchSetBriefs(CatalogLanguage language) override;
    // The set with its cards in the short form; requests for one set and language are merged.
    CatalogIngestSetWithCards fetchSet(const std::string& providerID) override;
    CatalogIngestSetWithCards fetchSet(const std::string& providerID, CatalogLanguage language) override;
    CatalogIngestCard fetchCard(const std::string& providerID) override;
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogLanguage language) override;
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogRequestPriority priority) override;
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogLanguage language,
                                CatalogRequestPriority priority) override;

    // Up to four listings from the most specific to the least, one after another at interactive priority; the
    // hits of the first that finds anything, in the short form. A failure ends the search unchanged.
    std::vector<CatalogIngestCard> searchCards(const CatalogCardSearchQuery& query) override;
    // Throws CancellationError when the token is cancelled before a listing is sent.
    std::vector<CatalogIngestCard> searchCards(const CatalogCardSearchQuery& query,
                                               const CancellationToken& cancellation);

    // The card's market figures in the provider's language; the empty snapshot without a pricing block. Shares an
    // answer with a card request for the same card in flight.
    CatalogRemotePricingSnapshot fetchPricing(const std::string& providerCardID) override;
    CatalogRemotePricingSnapshot fetchPricing(const std::string& providerCardID, CatalogRequestPriority priority);
    // Card, pricing, variant report, update text and raw JSON from one answer, never merged with a card or pricing
    // request. Any decoding failure throws `decoding` without a log line.
    TCGdexOwnedCardDocument fetchOwnedCardDocument(const std::string& providerID, CatalogRequestPriority priority);

    std::optional<std::string> inferredSeriesProviderID(std::optional<std::string_view> artworkURL) const override;

    void beginCatalogSyncSession() override;
    std::string currentMetricsSummary() override;
    CatalogProviderSyncMetrics currentSyncMetrics() override;
    // Ends the session and logs its summary.
    void logSyncMetrics() override;
    // Cancels every request in flight on the shared scheduler, for every holder of it.
    void cancelPendingRequests() override;
    TCGdexSyncMetrics currentMetrics() override;

private:
    // The search listings in the order they are tried; one that cannot be built is left out.
    std::vector<std::string> searchURLs(const CatalogCardSearchQuery& query) const;

    CatalogLanguage m_catalogLanguage;
    TCGdexConfiguration m_configuration;
    TCGdexHTTPClient m_client;
};

} // namespace tessavane

/*
 * Forwards catalog calls to a wrapped provider and turns whatever a fetch or search throws into an
 * AppError. The data calls go through one template that holds the only catch; the descriptive
 * getters and the series inference bypass it, so their exceptions pass unchanged. The metrics
 * calls look up a second interface on the wrapped object each time and fall back to empty results
 * without it. Each fetch overload calls the wrapped overload with the same arguments, so default
 * languages and priorities remain the wrapped provider's decision.
 */
#include "services/catalog_provider/app_catalog_provider.h"

#include "services/catalog_provider/catalog_app_error.h"

#include <exception>
#include <utility>

namespace tessavane {
namespace {

// The wrapped call has to be made inside the callable: evaluated beforehand as an argument, it
// would throw outside the try and escape untranslated. A CatalogProviderError for a rate limit,
// for example, leaves here as AppError::throttled with the retry delay it carried.
template <typename Operation> auto translated(Operation&& operation) -> decltype(operation())
{
    try {
        return operation();
    } catch (...) {
        throw asAppError(std::current_exception());
    }
}

} // namespace

// The pointer must not be null, because the forwarding calls dereference it without a check.
AppCatalogProvider::AppCatalogProvider(std::shared_ptr<CatalogProvider> inner)
    : m_inner(std::move(inner))
{
}

std::string AppCatalogProvider::sourceName() const
{
    return m_inner->sourceName();
}

std::string AppCatalogProvider::language() const
{
    return m_inner->language();
}

CatalogLanguage AppCatalogProvider::catalogLanguage() const
{
    return m_inner->catalogLanguage();
}

CatalogProviderCapabilities AppCatalogProvider::capabilities() const
{
    return m_inner->capabilities();
}

CatalogTaxonomy AppCatalogProvider::fetchTaxonomy()
{
    return translated([&] { return m_inner->fetchTaxonomy(); });
}

std::vector<CatalogIngestSeries> AppCatalogProvider::fetchSeries()
{
    return translated([&] { return m_inner->fetchSeries(); });
}

std::vector<CatalogIngestSet> AppCatalogProvider::fetchSetBriefs()
{
    return translated([&] { return m_inner->fetchSetBriefs(); });
}

CatalogIngestSetWithCards AppCatalogProvider::fetchSet(const std::string& providerID)
{
    return translated([&] { return m_inner->fetchSet(providerID); });
}

CatalogIngestCard AppCatalogProvider::fetchCard(const std::string& providerID)
{
    return translated([&] { return m_inner->fetchCard(providerID); });
}

std::vector<CatalogIngestCard> AppCatalogProvider::searchCards(const CatalogCardSearchQuery& query)
{
    return translated([&] { return m_inner->searchCards(query); });
}

CatalogRemotePricingSnapshot AppCatalogProvider::fetchPricing(const std::string& providerCardID)
{
    return translated([&] { return m_inner->fetchPricing(providerCardID); });
}

CatalogTaxonomy AppCatalogProvider::fetchTaxonomy(CatalogLanguage language)
{
    return translated([&] { return m_inner->fetchTaxonomy(language); });
}

std::vector<CatalogIngestSeries> AppCatalogProvider::fetchSeries(CatalogLanguage language)
{
    return translated([&] { return m_inner->fetchSeries(language); });
}

std::vector<CatalogIngestSet> AppCatalogProvider::fetchSetBriefs(CatalogLanguage language)
{
    return translated([&] { return m_inner->fetchSetBriefs(language); });
}

CatalogIngestSetWithCards AppCatalogProvider::fetchSet(const std::string& providerID, CatalogLanguage language)
{
    return translated([&] { return m_inner->fetchSet(providerID, language); });
}

CatalogIngestCard AppCatalogProvider::fetchCard(const std::string& providerID, CatalogLanguage language)
{
    return translated([&] { return m_inner->fetchCard(providerID, language); });
}

CatalogIngestCard AppCatalogProvider::fetchCard(const std::string& providerID, CatalogRequestPriority priority)
{
    return translated([&] { return m_inner->fetchCard(providerID, priority); });
}

CatalogIngestCard AppCatalogProvider::fetchCard(const std::string& providerID, CatalogLanguage language,
                                                CatalogRequestPriority priority)
{
    return translated([&] { return m_inner->fetchCard(providerID, language, priority); });
}

std::optional<std::string>
AppCatalogProvider::inferredSeriesProviderID(std::optional<std::string_view> artworkURL) const
{
    return m_inner->inferredSeriesProviderID(artworkURL);
}

// Casts across to another interface by the object's runtime type; null means the wrapped object
// does not report metrics. The result is borrowed from the shared pointer held here, so it must
// not be kept beyond the life of this object.
CatalogProviderMetricsReporting* AppCatalogProvider::metrics() const
{
    return dynamic_cast<CatalogProviderMetricsReporting*>(m_inner.get());
}

void AppCatalogProvider::beginCatalogSyncSession()
{
    if (auto* reporting = metrics()) {
        reporting->beginCatalogSyncSession();
    }
}

std::string AppCatalogProvider::currentMetricsSummary()
{
    auto* reporting = metrics();
    return reporting ? reporting->currentMetricsSummary() : std::string();
}

CatalogProviderSyncMetrics AppCatalogProvider::currentSyncMetrics()
{
    auto* reporting = metrics();
    return reporting ? reporting->currentSyncMetrics() : CatalogProviderSyncMetrics{};
}

void AppCatalogProvider::logSyncMetrics()
{
    if (auto* reporting = metrics()) {
        reporting->logSyncMetrics();
    }
}

void AppCatalogProvider::cancelPendingRequests()
{
    if (auto* reporting = metrics()) {
        reporting->cancelPendingRequests();
    }
}

// Works on the provider it is given, so failures arrive as AppError only if that provider
// translates them.
CatalogIngestCard fetchCardForInteractiveDisplay(CatalogProvider& provider, const std::string& providerID)
{
    return provider.fetchCard(providerID, CatalogRequestPriority::interactive);
}

} // namespace tessavane

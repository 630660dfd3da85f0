/*
 * Supplies the default behaviour of the provider interfaces, so a source has to implement only the
 * pure virtual calls. Overloads that take a language or a priority drop that argument and forward
 * through virtual dispatch to a shorter overload, which ends in the source's own fetch. Optional
 * abilities answer with an empty value instead of throwing.
 */
#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"

namespace tessavane {

CatalogLanguage CatalogProvider::catalogLanguage() const
{
    return catalogLanguageFromCode(language());
}

CatalogProviderCapabilities CatalogProvider::capabilities() const
{
    // Pricing is off because the default fetchPricing has no figures to give; a source that
    // overrides one has to override the other.
    return CatalogProviderCapabilities{
        .supportedLanguages = {catalogLanguage()},
        .providesSeries = true,
        .providesSetLogos = true,
        .providesSetSymbols = true,
        .providesCardArtwork = true,
        .providesTaxonomy = true,
        .providesCardSearch = true,
        .providesPricing = false,
    };
}

std::vector<CatalogIngestCard> CatalogProvider::searchCards(const CatalogCardSearchQuery&)
{
    return {};
}

CatalogRemotePricingSnapshot CatalogProvider::fetchPricing(const std::string&)
{
    // The empty snapshot reports isEmpty() as true.
    return {};
}

CatalogTaxonomy CatalogProvider::fetchTaxonomy(CatalogLanguage)
{
    return fetchTaxonomy();
}

std::vector<CatalogIngestSeries> CatalogProvider::fetchSeries(CatalogLanguage)
{
    return fetchSeries();
}

std::vector<CatalogIngestSet> CatalogProvider::fetchSetBriefs(CatalogLanguage)
{
    return fetchSetBriefs();
}

CatalogIngestSetWithCards CatalogProvider::fetchSet(const std::string& providerID, CatalogLanguage)
{
    return fetchSet(providerID);
}

CatalogIngestCard CatalogProvider::fetchCard(const std::string& providerID, CatalogLanguage)
{
    return fetchCard(providerID);
}

CatalogIngestCard CatalogProvider::fetchCard(const std::string& providerID, CatalogRequestPriority)
{
    return fetchCard(providerID);
}

CatalogIngestCard CatalogProvider::fetchCard(const std::string& providerID, CatalogLanguage language,
                                             CatalogRequestPriority)
{
    // Drops the priority alone, so a source that overrides only the language overload is still
    // reached with the right language.
    return fetchCard(providerID, language);
}

std::optional<std::string> CatalogProvider::inferredSeriesProviderID(std::optional<std::string_view>) const
{
    return std::nullopt;
}

CatalogProviderSyncMetrics CatalogProviderMetricsReporting::currentSyncMetrics()
{
    return {};
}

std::string CatalogAssetProvider::resolvedFetchURL(const std::string& url, CatalogArtworkKind) const
{
    return url;
}

// Does nothing by default, which suits a source without a queue to reorder.
void CatalogAssetProvider::promote(const std::string&, CatalogRequestPriority) {}

} // namespace tessavane

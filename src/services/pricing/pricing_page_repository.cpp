/*
 * Serves the pricing page by passing its calls on: the page size goes to and from the settings,
 * the ledger comes from the pricing repository, and missing prices come from a pricing store over
 * the database. It keeps no results between calls, so each read asks its source again.
 */
#include "services/pricing/pricing_page_repository.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/pricing_repository.h"
#include "data/stores/pricing/pricing_store.h"
#include "services/collection/pagination_preference.h"

#include <utility>

namespace tessavane {

FacadePricingPageRepository::FacadePricingPageRepository(std::shared_ptr<PricingRepository> pricing,
                                                         std::shared_ptr<SettingsRepository> settings,
                                                         std::shared_ptr<SQLiteDatabase> database)
    : m_pricing(std::move(pricing))
    , m_settings(std::move(settings))
    , m_database(std::move(database))
{
}

std::int64_t FacadePricingPageRepository::itemsPerPage()
{
    return m_settings->load().itemsPerPage;
}

CollectionPricingLedger FacadePricingPageRepository::collectionPricingLedger()
{
    return m_pricing->collectionPricingLedger();
}

CatalogMissingPricePage FacadePricingPageRepository::missingCatalogPrices(const CatalogMissingPriceQuery& query)
{
    // Built for this call alone, so calls running at once share the database but no store object.
    PricingStore store(*m_database);
    // Both calls take the same sort, filter, paging and search arguments; the query's flag only
    // picks which of them answers.
    if (query.includesNames) {
        return store.missingCatalogPrices(query.sort, query.filter, query.limit, query.offset, query.now, query.search,
                                          query.setName, query.seriesName, query.variantName);
    }
    return store.missingCatalogPriceRows(query.sort, query.filter, query.limit, query.offset, query.now, query.search,
                                         query.setName, query.seriesName, query.variantName);
}

void FacadePricingPageRepository::persistPageSize(std::int64_t size)
{
    PaginationPreference::persist(size, *m_settings);
}

} // namespace tessavane

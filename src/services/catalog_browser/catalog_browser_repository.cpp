/*
 * Forwards each browser request to the repository or service that answers it, adding no caching,
 * locking or error handling, so whatever a source throws passes straight through. The cards,
 * search and settings sources are dereferenced unchecked and must be set; only the offline artwork
 * source may be null.
 */
#include "services/catalog_browser/catalog_browser_repository.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/search_repository.h"
#include "services/collection/pagination_preference.h"

namespace tessavane {

FacadeCatalogBrowserRepository::FacadeCatalogBrowserRepository(Sources sources)
    : m_sources(std::move(sources))
{
}

AppSettings FacadeCatalogBrowserRepository::loadSettings()
{
    return m_sources.settings->load();
}

std::vector<Series> FacadeCatalogBrowserRepository::allSeries()
{
    return m_sources.cards->seriesList();
}

std::optional<Series> FacadeCatalogBrowserRepository::series(const SeriesID& id)
{
    return m_sources.cards->series(id);
}

std::vector<ExpansionSet> FacadeCatalogBrowserRepository::sets(const SeriesID& seriesID)
{
    return m_sources.cards->sets(seriesID);
}

std::vector<ExpansionSet> FacadeCatalogBrowserRepository::allSets()
{
    return m_sources.cards->allSets();
}

SetOfflineArtworkStatuses FacadeCatalogBrowserRepository::offlineArtworkStatusBySet()
{
    // Without a source the map is empty, so callers must expect a set to have no entry.
    return m_sources.offlineArtwork ? m_sources.offlineArtwork->statusBySet() : SetOfflineArtworkStatuses{};
}

std::int64_t FacadeCatalogBrowserRepository::searchCatalogCardsCount(const SearchQuery& query)
{
    return m_sources.search->searchCatalogCardsCount(query);
}

std::vector<CatalogCardSummary> FacadeCatalogBrowserRepository::searchCatalogCards(const SearchQuery& query)
{
    return m_sources.search->searchCatalogCards(query);
}

void FacadeCatalogBrowserRepository::persistPageSize(std::int64_t size)
{
    // Goes through PaginationPreference rather than writing the setting here, handing it the same
    // settings repository that loadSettings reads.
    PaginationPreference::persist(size, *m_sources.settings);
}

} // namespace tessavane

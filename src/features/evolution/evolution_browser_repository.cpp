/*
 * Joins two stores behind the browser's one interface: name searches go to the search repository,
 * while the catalog index, the chain check and the save go to the evolution store. Nothing is
 * cached or caught here, so every call reaches its store and exceptions reach the caller.
 */
#include "features/evolution/evolution_browser_repository.h"

#include "data/repositories/search_repository.h"
#include "data/stores/evolution/evolution_store.h"

namespace tessavane {

StoreEvolutionBrowserRepository::StoreEvolutionBrowserRepository(EvolutionStore& evolution, SearchRepository& search)
    : m_evolution(evolution)
    , m_search(search)
{
}

EvolutionCatalogIndex StoreEvolutionBrowserRepository::loadEvolutionCatalog()
{
    return m_evolution.loadEvolutionCatalog();
}

std::vector<CatalogCardSummary> StoreEvolutionBrowserRepository::searchCardsByName(const CatalogNameSearchQuery& query)
{
    return m_search.searchCardsByName(query);
}

bool StoreEvolutionBrowserRepository::userEvolutionChainIsCatalogVerified(const std::vector<CardID>& cardIDs)
{
    return m_evolution.userEvolutionChainIsCatalogVerified(cardIDs);
}

std::string StoreEvolutionBrowserRepository::saveUserEvolutionChain(const UserEvolutionChainDraft& draft)
{
    return m_evolution.saveUserEvolutionChain(draft);
}

} // namespace tessavane

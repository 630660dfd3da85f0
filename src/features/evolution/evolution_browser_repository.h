#pragma once

#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/evolution/evolution_catalog_index.h"
#include "models/evolution/user_evolution_chain.h"

#include <memory>
#include <string>
#include <vector>

namespace tessavane {

class EvolutionCatalogLoadCoordinator;
class EvolutionStore;
class NotificationCenter;
class SearchRepository;

// What the evolution browser reads and writes. Blocking calls that throw the database error; the model runs them on
// worker threads.
class EvolutionBrowserRepository {
public:
    virtual ~EvolutionBrowserRepository() = default;

    virtual EvolutionCatalogIndex loadEvolutionCatalog() = 0;
    virtual std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query) = 0;
    virtual bool userEvolutionChainIsCatalogVerified(const std::vector<CardID>& cardIDs) = 0;
    // Throws UserEvolutionChainError for a chain the rules refuse.
    virtual std::string saveUserEvolutionChain(const UserEvolutionChainDraft& draft) = 0;
};

// The browser's reads over the evolution store and the catalog's name search, which must outlive it.
class StoreEvolutionBrowserRepository final : public EvolutionBrowserRepository {
public:
    StoreEvolutionBrowserRepository(EvolutionStore& evolution, SearchRepository& search);

    EvolutionCatalogIndex loadEvolutionCatalog() override;
    std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query) override;
    bool userEvolutionChainIsCatalogVerified(const std::vector<CardID>& cardIDs) override;
    std::string saveUserEvolutionChain(const UserEvolutionChainDraft& draft) override;

private:
    EvolutionStore& m_evolution;
    SearchRepository& m_search;
};

// What an evolution browser model is made with.
struct EvolutionBrowserDependencies {
    std::shared_ptr<EvolutionBrowserRepository> repository;
    // Shares one index build among the loads that overlap; the process's shared coordinator when null.
    EvolutionCatalogLoadCoordinator* loads = nullptr;
    // Where the browser page hears of classification changes and the menus' refresh; none: it hears neither.
    NotificationCenter* notifications = nullptr;
};

} // namespace tessavane

#pragma once

#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/search_query.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// Catalog card searches of the browser, the pickers and the scanner.
class SearchRepository {
public:
    virtual ~SearchRepository() = default;

    virtual std::vector<CatalogCardSummary> search(const SearchQuery& query) = 0;
    // The number of cards `search` finds over all its pages.
    virtual std::int64_t searchCount(const SearchQuery& query) = 0;
    virtual std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery& query) = 0;
    virtual std::int64_t searchCatalogCardsCount(const SearchQuery& query) = 0;
    virtual std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query) = 0;
    virtual std::int64_t searchCardsByNameCount(const CatalogNameSearchQuery& query) = 0;
};

} // namespace tessavane

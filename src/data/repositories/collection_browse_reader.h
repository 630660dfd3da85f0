#pragma once

#include "data/database/content_kept_value.h"
#include "data/repositories/collection_usable_price_valuator.h"
#include "data/repositories/usable_price_cache.h"
#include "data/stores/collection/collection_store.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The collection's browse pages and their counts. A price filter values the copies through the attached valuator,
// once for the content: a page, its count and the pages after them read only the copies it keeps.
class CollectionBrowseReader {
public:
    explicit CollectionBrowseReader(std::shared_ptr<SQLiteDatabase> database);

    // Until one is attached, price-filtered browses find no priced copy.
    void attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator);

    std::vector<CollectionItemRecord> browse(const CollectionQuery& query);
    std::int64_t browseCount(const CollectionQuery& query);

private:
    // Asked only when a query filters by price: settings (defaults when unreadable) and the rates that load.
    CollectionStore::UsablePriceSource usablePriceSource();
    // The price source of a browse that filters by price; none otherwise.
    CollectionStore::UsablePriceSource priceSourceFor(const CollectionQuery& query);
    // The copies the query's price filter keeps, resolved once for the content and the filter. None without a price
    // filter or when the query lists its own. Called with the database held.
    std::shared_ptr<const std::vector<CollectionItemID>>
    priceFilteredItems(const CollectionQuery& query, const CollectionStore::UsablePriceSource& source);

    std::shared_ptr<SQLiteDatabase> m_database;
    mutable std::mutex m_mutex;
    std::shared_ptr<CollectionUsablePriceValuator> m_usablePriceValuator;
    UsablePriceCache m_usablePrices{*m_database};
    ContentKeptValue<CollectionQuery, std::vector<CollectionItemID>> m_priceFilteredItems{UsablePriceCache::lifetime};
};

} // namespace tessavane

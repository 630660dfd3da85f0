#include "data/repositories/collection_browse_reader.h"

#include "data/database/sqlite_database.h"
#include "data/repositories/valuation_currency_rates.h"
#include "data/stores/settings/settings_store.h"

namespace tessavane {

CollectionBrowseReader::CollectionBrowseReader(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

void CollectionBrowseReader::attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator)
{
    std::lock_guard lock(m_mutex);
    m_usablePriceValuator = std::move(valuator);
    m_usablePrices.clear();
    m_priceFilteredItems.clear();
}

CollectionStore::UsablePriceSource CollectionBrowseReader::usablePriceSource()
{
    return [this]() -> std::shared_ptr<const UsableCurrentPrices> {
        std::string currency = AppSettings{}.preferredCurrency;
        try {
            currency = SettingsStore(*m_database).loadSettings().preferredCurrency;
        } catch (...) {
            // A browse still works on default settings.
        }
        const auto rates = ValuationCurrencyRates::loadSkippingFailures(*m_database, currency);
        std::shared_ptr<CollectionUsablePriceValuator> valuator;
        {
            std::lock_guard lock(m_mutex);
            valuator = m_usablePriceValuator;
        }
        if (!valuator) {
            return std::make_shared<const UsableCurrentPrices>();
        }
        // Called within the browse's hold on the database, after its reads: the prices are those of the rows it
        // filters.
        return m_usablePrices.prices(currency, rates, *valuator);
    };
}

std::vector<CollectionItemRecord> CollectionBrowseReader::browse(const CollectionQuery& query)
{
    // Without a price filter nothing is valued, so settings and rates are never read.
    const auto access = m_database->exclusiveAccess();
    const auto source = priceSourceFor(query);
    const auto listed = priceFilteredItems(query, source);
    if (!listed) {
        return CollectionStore(*m_database).browseCollection(query, source);
    }
    auto resolved = query;
    resolved.usablePriceItemIDs = *listed;
    return CollectionStore(*m_database).browseCollection(resolved, source);
}

std::int64_t CollectionBrowseReader::browseCount(const CollectionQuery& query)
{
    const auto access = m_database->exclusiveAccess();
    const auto source = priceSourceFor(query);
    const auto listed = priceFilteredItems(query, source);
    if (!listed) {
        return CollectionStore(*m_database).browseCollectionCount(query, source);
    }
    if (!query.aggregateStacks && !query.representativeStackOnly) {
        // The list was made for this content under every other filter of the query, naming each copy it keeps
        // once: counting its rows again would look up every listed copy.
        return static_cast<std::int64_t>(listed->size());
    }
    auto resolved = query;
    resolved.usablePriceItemIDs = *listed;
    return CollectionStore(*m_database).browseCollectionCount(resolved, source);
}

std::shared_ptr<const std::vector<CollectionItemID>>
CollectionBrowseReader::priceFilteredItems(const CollectionQuery& query,
                                           const CollectionStore::UsablePriceSource& source)
{
    if (!query.hasPriceFilter() || query.usablePriceItemIDs) {
        return nullptr;
    }
    // The copies a price filter keeps do not depend on the order or the page.
    auto key = query;
    key.sort = CollectionSort::recentlyAdded;
    key.ascending = false;
    key.offset = 0;
    key.limit = 0;
    const auto stamp = m_database->contentStamp();
    if (auto kept = m_priceFilteredItems.find(stamp, key)) {
        return kept;
    }
    auto resolved = CollectionStore(*m_database).resolvingUsablePrices(query, source);
    if (!resolved.usablePriceItemIDs) {
        return nullptr;
    }
    auto listed = std::make_shared<const std::vector<CollectionItemID>>(std::move(*resolved.usablePriceItemIDs));
    m_priceFilteredItems.keep(stamp, key, listed);
    return listed;
}

CollectionStore::UsablePriceSource CollectionBrowseReader::priceSourceFor(const CollectionQuery& query)
{
    if (query.hasPriceFilter()) {
        return usablePriceSource();
    }
    // The price filter is off: the prices kept for its pages are let go.
    m_usablePrices.clear();
    m_priceFilteredItems.clear();
    return nullptr;
}

} // namespace tessavane

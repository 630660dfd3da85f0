#include "data/stores/analytics/analytics_usable_price_store.h"

#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_valuation_pages.h"
#include "data/stores/analytics/analytics_valuation_sql.h"

#include <algorithm>
#include <memory>

namespace tessavane {
namespace {

// A pass over every copy reads through a reader of what the connection has committed, with a page cache of its own:
// its pages do not push out the pages a browse keeps in the connection's cache. With work of its own not yet
// committed, no file to share, or a reader that cannot read the file, the connection reads them itself.
std::unique_ptr<SQLiteDatabase> everyCopyReader(SQLiteDatabase& database)
{
    try {
        auto reader = database.openCommittedReader();
        if (reader) {
            reader->scalarInt("PRAGMA schema_version;");
        }
        return reader;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

AnalyticsUsablePriceStore::AnalyticsUsablePriceStore(SQLiteDatabase& database)
    : m_db(database)
{
}

UsableCurrentPrices AnalyticsUsablePriceStore::usableCurrentPrices(const CardValuationService& service,
                                                                   std::int64_t chunkSize)
{
    const auto access = m_db.exclusiveAccess();
    const auto filter = AnalyticsSQLFilter(AnalyticsDashboardFilter::empty);
    UsableCurrentPrices prices;
    // Every copy at most: a count of the whole table reads only its pages' headers.
    prices.reserve(
        static_cast<std::size_t>(std::max<std::int64_t>(0, m_db.scalarInt("SELECT COUNT(*) FROM collection_items;"))));
    const auto reader = everyCopyReader(m_db);
    forEachValuationPage(reader ? *reader : m_db, filter, AnalyticsValuationSQL::everyCopyPriceRows(), chunkSize,
                         service, [&](const ValuationLine& line, const LineValue& value) {
                             prices[CollectionItemID(line.itemID)] =
                                 UsableCurrentPrice{value.unitValue, value.valuation->retrievedAt,
                                                    value.valuation->freshness, value.valuation->source};
                         });
    return prices;
}

UsableCurrentPrices AnalyticsUsablePriceStore::usableCurrentPrices(const std::string& preferredCurrency,
                                                                   const std::vector<CurrencyRate>& rates)
{
    return usableCurrentPrices(CardValuationService(PreferredPricingMarket::tcgplayer, preferredCurrency, rates),
                               analyticsValuationChunkSize);
}

void AnalyticsUsablePriceStore::visitUsableCurrentPrices(const std::string& preferredCurrency,
                                                         const std::vector<CurrencyRate>& rates,
                                                         const std::optional<std::vector<CardID>>& cards,
                                                         const CopyVisit& visit)
{
    const CardValuationService service(PreferredPricingMarket::tcgplayer, preferredCurrency, rates);
    const auto everyCopy = AnalyticsSQLFilter(AnalyticsDashboardFilter::empty);
    if (cards && cards->empty()) {
        return;
    }
    const auto access = m_db.exclusiveAccess();
    const auto copies = cards ? everyCopy.ofCards(*cards) : everyCopy;
    const auto rows = cards ? AnalyticsValuationSQL::priceRows(copies) : AnalyticsValuationSQL::everyCopyPriceRows();
    // A few changed cards are read in place.
    const auto reader = cards ? nullptr : everyCopyReader(m_db);
    forEachValuationPage(reader ? *reader : m_db, copies, rows, analyticsValuationChunkSize, service,
                         [&](const ValuationLine& line, const LineValue& value) {
                             visit(line.valuation.cardID, CollectionItemID(line.itemID),
                                   UsableCurrentPrice{value.unitValue, value.valuation->retrievedAt,
                                                      value.valuation->freshness, value.valuation->source});
                         });
}

} // namespace tessavane

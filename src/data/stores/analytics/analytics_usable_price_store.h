#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/collection_usable_price_valuator.h"
#include "models/collection/usable_current_price.h"
#include "models/pricing/card_valuation_service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The usable price of owned copies, valued as the analytics value them: what the collection page's price filters
// judge by.
class AnalyticsUsablePriceStore final : public CollectionUsablePriceValuator {
public:
    explicit AnalyticsUsablePriceStore(SQLiteDatabase& database);

    // ---- CollectionUsablePriceValuator: the TCGplayer market, the given currency and rates ----
    void visitUsableCurrentPrices(const std::string& preferredCurrency, const std::vector<CurrencyRate>& rates,
                                  const std::optional<std::vector<CardID>>& cards, const CopyVisit& visit) override;
    // Every owned copy's usable price in the same market.
    UsableCurrentPrices usableCurrentPrices(const std::string& preferredCurrency,
                                            const std::vector<CurrencyRate>& rates);
    // The usable price of every owned item, priced or not, read `chunkSize` rows at a time.
    UsableCurrentPrices usableCurrentPrices(const CardValuationService& service, std::int64_t chunkSize);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane

#pragma once

#include "models/pricing/currency_rate.h"

#include <string>
#include <vector>

namespace tessavane {

class PricingRepository;
class SQLiteDatabase;

// The stored rates a valuation in the preferred currency loads.
class ValuationCurrencyRates {
public:
    // The currencies whose rates to the preferred currency a valuation loads, in lookup order.
    static const std::vector<std::string>& sourceCurrencies();
    // Failed lookups are skipped, so a valuation always gets what rates could be read.
    static std::vector<CurrencyRate> loadSkippingFailures(SQLiteDatabase& database, const std::string& currency);
    static std::vector<CurrencyRate> loadSkippingFailures(PricingRepository& pricing, const std::string& currency);
};

} // namespace tessavane

#include "data/repositories/valuation_currency_rates.h"

#include "data/stores/pricing/pricing_store.h"

namespace tessavane {

const std::vector<std::string>& ValuationCurrencyRates::sourceCurrencies()
{
    static const std::vector<std::string> currencies{"USD", "EUR", "GBP", "CAD", "JPY"};
    return currencies;
}

std::vector<CurrencyRate> ValuationCurrencyRates::loadSkippingFailures(SQLiteDatabase& database,
                                                                       const std::string& currency)
{
    std::vector<CurrencyRate> rates;
    for (const auto& source : sourceCurrencies()) {
        try {
            if (auto rate = PricingStore(database).currencyRate(source, currency)) {
                rates.push_back(std::move(*rate));
            }
        } catch (...) {
            // One unreadable pair must not keep the others out of the valuation.
        }
    }
    return rates;
}

} // namespace tessavane

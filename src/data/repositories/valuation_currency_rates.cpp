/*
 * Collects the stored rates from a fixed list of source currencies to one target currency, reading
 * them from a database or through a pricing repository. Both ways share one loop that leaves out
 * pairs it cannot get.
 */
#include "data/repositories/valuation_currency_rates.h"

#include "data/repositories/pricing_repository.h"
#include "data/stores/pricing/pricing_store.h"

#include <optional>

namespace tessavane {
namespace {

// Taking the lookup as a callable lets both loaders share the same skipping rule.
template <typename Lookup> std::vector<CurrencyRate> ratesSkippingFailures(const Lookup& lookup)
{
    std::vector<CurrencyRate> rates;
    for (const auto& source : ValuationCurrencyRates::sourceCurrencies()) {
        try {
            // An absent rate adds nothing, so the result may be shorter than the list but keeps
            // its order: with GBP throwing and JPY absent, USD, EUR and CAD remain.
            if (std::optional<CurrencyRate> rate = lookup(source)) {
                rates.push_back(std::move(*rate));
            }
        } catch (...) {
            // One unreadable pair must not keep the others out of the valuation.
        }
    }
    return rates;
}

} // namespace

const std::vector<std::string>& ValuationCurrencyRates::sourceCurrencies()
{
    static const std::vector<std::string> currencies{"USD", "EUR", "GBP", "CAD", "JPY"};
    return currencies;
}

std::vector<CurrencyRate> ValuationCurrencyRates::loadSkippingFailures(SQLiteDatabase& database,
                                                                       const std::string& currency)
{
    PricingStore store(database);
    return ratesSkippingFailures([&](const std::string& source) { return store.currencyRate(source, currency); });
}

std::vector<CurrencyRate> ValuationCurrencyRates::loadSkippingFailures(PricingRepository& pricing,
                                                                       const std::string& currency)
{
    return ratesSkippingFailures([&](const std::string& source) { return pricing.currencyRate(source, currency); });
}

} // namespace tessavane

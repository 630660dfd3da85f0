/*
 * Looks up the newest stored rate for one currency pair and passes it on only when its text parses
 * as a positive decimal. Only that one row is fetched, so when it is refused no older rate takes
 * its place.
 */
#include "data/database/statement_values.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {

// The pair has a direction: a stored EUR to USD row does not answer a request for USD to EUR, and
// nothing here inverts a rate.
std::optional<CurrencyRate> PricingStore::currencyRate(const std::string& sourceCurrency,
                                                       const std::string& destinationCurrency)
{
    auto rows = m_db.query(
        "SELECT id, source_currency, destination_currency, rate, rate_timestamp, provider FROM currency_rates "
        "WHERE source_currency = ? AND destination_currency = ? ORDER BY rate_timestamp DESC LIMIT 1;",
        [&](SQLiteStatement& statement) { bindAll(statement, sourceCurrency, destinationCurrency); },
        [&](SQLiteStatement& row) -> std::optional<CurrencyRate> {
            // A rate that does not read as a positive decimal is no rate: taking it as 1 would pass amounts on
            // in the wrong currency.
            const auto rate = Decimal::fromString(row.text(3).value_or(""));
            if (!rate || rate->isZero() || rate->isNegative()) {
                m_log.error("Unreadable currency rate " + sourceCurrency + "-" + destinationCurrency);
                return std::nullopt;
            }
            CurrencyRate result;
            result.id = CurrencyRateID(row.text(0).value_or(""));
            result.sourceCurrency = row.text(1).value_or(sourceCurrency);
            result.destinationCurrency = row.text(2).value_or(destinationCurrency);
            result.rate = *rate;
            // A row whose time cannot be read carries the moment of the lookup instead.
            result.rateTimestamp = row.date(4).value_or(std::chrono::system_clock::now());
            result.provider = row.text(5).value_or("seed");
            return result;
        });
    // Calling front() on an empty container is undefined, so a pair without any row has to leave
    // here.
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front();
}

} // namespace tessavane

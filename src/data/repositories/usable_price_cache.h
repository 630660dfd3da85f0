#pragma once

#include "data/database/content_kept_value.h"
#include "data/database/sqlite_database.h"
#include "domain/models/collection/usable_current_price.h"
#include "domain/models/pricing/currency_rate.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The usable prices of the latest price-filtered browse, reused while the database content, the currency and the
// rates stay the same, for at most a minute (a price's freshness moves with the clock): a page, its count and the
// pages after them value the collection once instead of once each.
class UsablePriceCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds lifetime{60};

    explicit UsablePriceCache(Clock clock = {});

    // The kept prices when they were made from the same stamp, currency and rates within the lifetime; otherwise
    // those of `value`, kept for the next call. Without a stamp nothing is kept. Never waits for another caller's
    // valuation: it is asked within a browse's hold on the database.
    std::shared_ptr<const UsableCurrentPrices> prices(const std::optional<SQLiteDatabase::ContentStamp>& stamp,
                                                      const std::string& currency,
                                                      const std::vector<CurrencyRate>& rates,
                                                      const std::function<UsableCurrentPrices()>& value);
    void clear();

private:
    struct Key {
        std::string currency;
        std::vector<CurrencyRate> rates;

        friend bool operator==(const Key&, const Key&) = default;
    };

    ContentKeptValue<Key, UsableCurrentPrices> m_kept;
};

} // namespace tessavane

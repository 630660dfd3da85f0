#include "data/repositories/usable_price_cache.h"

namespace tessavane {

UsablePriceCache::UsablePriceCache(Clock clock)
    : m_clock(std::move(clock))
{
}

std::chrono::steady_clock::time_point UsablePriceCache::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

UsableCurrentPrices UsablePriceCache::prices(const std::optional<SQLiteDatabase::ContentStamp>& stamp,
                                             const std::string& currency, const std::vector<CurrencyRate>& rates,
                                             const std::function<UsableCurrentPrices()>& value)
{
    const auto at = now();
    if (stamp) {
        std::lock_guard lock(m_mutex);
        if (m_entry && m_entry->stamp == *stamp && m_entry->currency == currency && m_entry->rates == rates &&
            at - m_entry->madeAt < lifetime) {
            return m_entry->prices;
        }
        // Outlived or made from other content: let it go before the new valuation adds its own.
        m_entry.reset();
    }
    // Valued outside the lock: a valuation of a large collection takes seconds.
    auto made = value();
    if (stamp) {
        std::lock_guard lock(m_mutex);
        m_entry = Entry{*stamp, currency, rates, at, made};
    }
    return made;
}

void UsablePriceCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_entry.reset();
}

} // namespace tessavane

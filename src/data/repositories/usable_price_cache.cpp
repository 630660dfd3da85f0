#include "data/repositories/usable_price_cache.h"

namespace tessavane {

UsablePriceCache::UsablePriceCache(Clock clock)
    : m_kept(lifetime, std::move(clock))
{
}

std::shared_ptr<const UsableCurrentPrices>
UsablePriceCache::prices(const std::optional<SQLiteDatabase::ContentStamp>& stamp, const std::string& currency,
                         const std::vector<CurrencyRate>& rates, const std::function<UsableCurrentPrices()>& value)
{
    Key key{currency, rates};
    if (auto kept = m_kept.find(stamp, key)) {
        return kept;
    }
    // Outlived or made from other content: let it go before the new valuation adds its own.
    m_kept.clear();
    auto made = std::make_shared<const UsableCurrentPrices>(value());
    m_kept.keep(stamp, key, made);
    return made;
}

void UsablePriceCache::clear()
{
    m_kept.clear();
}

} // namespace tessavane

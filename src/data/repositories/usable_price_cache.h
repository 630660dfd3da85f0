#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/collection_usable_price_valuator.h"
#include "foundation/ids/typed_id.h"
#include "models/collection/usable_current_price.h"
#include "models/pricing/currency_rate.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The usable prices of every owned copy for the price-filtered browse, kept while the currency and the rates stay the
// same, for at most a minute from a valuation of every copy (a price's freshness moves with the clock): a page, its
// count and the pages after them value the collection once instead of once each. After this connection's writes only
// the cards whose copies, manual values, variants, catalog rows or kept newest observations they changed are valued
// again (SQLiteDatabase::changedKeysSince). What cannot be told so values every copy again: another connection's
// write, a set, series or set override changed, the newest observations searched rather than kept, or more than a
// quarter of the cards changed. Asked within a browse's hold on the database; never waits for another caller.
class UsablePriceCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds lifetime{60};

    explicit UsablePriceCache(SQLiteDatabase& database, Clock clock = {});

    std::shared_ptr<const UsableCurrentPrices> prices(const std::string& currency,
                                                      const std::vector<CurrencyRate>& rates,
                                                      CollectionUsablePriceValuator& valuator);
    void clear();

    // What the last prices() valued.
    struct Valuation {
        bool everyCopy = true;
        std::size_t cards = 0;
    };
    Valuation lastValuation() const;

private:
    struct Key {
        std::string currency;
        std::vector<CurrencyRate> rates;

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Kept {
        Key key;
        SQLiteDatabase::ChangeMark mark;
        std::chrono::steady_clock::time_point madeAt;
        // Handed out only as const, so a count of one means no browse still reads it.
        std::shared_ptr<UsableCurrentPrices> prices;
        std::unordered_map<CardID, std::vector<CollectionItemID>> copiesOfCards;
    };

    void watchInputs();
    void valueEveryCopy(Kept& kept, CollectionUsablePriceValuator& valuator);
    bool valueChangedCards(Kept& kept, CollectionUsablePriceValuator& valuator);
    std::chrono::steady_clock::time_point now() const;

    SQLiteDatabase& m_database;
    Clock m_clock;
    mutable std::mutex m_mutex;
    std::optional<Kept> m_kept;
    Valuation m_last;
};

} // namespace tessavane

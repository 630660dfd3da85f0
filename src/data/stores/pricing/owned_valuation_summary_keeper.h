#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/currency_rate.h"
#include "models/pricing/preferred_pricing_market.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

class CardValuationService;
class PricingStore;

// The market, currency and rates the collection is valued in.
struct OwnedValuationKey {
    PreferredPricingMarket market = PreferredPricingMarket::automatic;
    std::string currency;
    std::vector<CurrencyRate> rates;

    friend bool operator==(const OwnedValuationKey&, const OwnedValuationKey&) = default;
};

// The collection's valuation summary (PricingStore::ownedValuationSummary) kept card by card for the last key asked
// for, and brought up to date after this connection's writes by valuing again only the cards whose copies, manual
// values, variants, catalog rows or kept newest observations they changed (SQLiteDatabase::changedKeysSince). What
// cannot be told so values every card again: another connection's write, a set or series changed, a key or file
// not seen before, the newest observations searched rather than kept, or more than a quarter of the cards changed.
// Safe to share between threads; takes the database's access itself, so call it without holding it.
class OwnedValuationSummaryKeeper {
public:
    explicit OwnedValuationSummaryKeeper(SQLiteDatabase& database);

    CollectionPricingSummary summary(const OwnedValuationKey& key);

    // What the last summary() valued.
    struct Valuation {
        bool everyCard = true;
        std::size_t cards = 0;
    };
    Valuation lastValuation() const;

private:
    // A card's part of the summary, without the currency every part shares.
    struct Part {
        std::optional<Decimal> value;
        std::int64_t items = 0;
        std::int64_t copies = 0;
        std::int64_t priced = 0;
        std::int64_t missing = 0;
    };

    void watchInputs();
    bool valueChangedCards(PricingStore& pricing, const CardValuationService& service, const OwnedValuationKey& key,
                           const std::optional<SQLiteDatabase::ChangeMark>& since);
    void valueEveryCard(PricingStore& pricing, const CardValuationService& service);
    void keep(const CardID& card, const CollectionPricingSummary& summary);
    CollectionPricingSummary total(const CardValuationService& service) const;

    SQLiteDatabase& m_database;
    mutable std::mutex m_mutex;
    std::optional<OwnedValuationKey> m_key;
    std::optional<SQLiteDatabase::ChangeMark> m_mark;
    std::unordered_map<CardID, Part> m_parts;
    Valuation m_last;
};

} // namespace tessavane

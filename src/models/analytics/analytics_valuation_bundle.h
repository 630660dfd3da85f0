#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_valuable_card.h"
#include "models/pricing/currency_rate.h"
#include "models/pricing/preferred_pricing_market.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The valuation settings a payload load values the filtered collection with.
struct AnalyticsValuationContext {
    PreferredPricingMarket preferredMarket = PreferredPricingMarket::automatic;
    // The currency of every amount of the bundle.
    std::string preferredCurrency = "USD";
    std::vector<CurrencyRate> rates;
    // The analytics page asks for 20 most valuable cards and 8 movers of each kind.
    std::int64_t mostValuableLimit = 20;
    std::int64_t moverLimit = 8;

    friend bool operator==(const AnalyticsValuationContext&, const AnalyticsValuationContext&) = default;
};

// The money figures of the filtered collection, folded page by page. A row is priced when its valuation has a unit
// and a line value; a stack is all rows of one card and variant; its extra copies are its copies less one. An
// optional amount is absent, not zero, when nothing contributed to it.
struct AnalyticsValuationBundle {
    // Line values of the priced rows.
    std::optional<Decimal> totalMarketValue;
    // totalMarketValue per priced copy.
    std::optional<Decimal> averageOwnedValue;
    // Of the priced rows' unit values, one per row.
    std::optional<Decimal> medianCardValue;
    std::int64_t cardsWithPricing = 0;
    std::int64_t cardsMissingPricing = 0;
    // Unit price × extra copies over the priced stacks.
    std::optional<Decimal> duplicateValue;
    std::optional<Decimal> favoriteValue;
    // Highest line value first, at most the context's limit.
    std::vector<AnalyticsValuableCard> mostValuable;
    // The priced row with the lowest unit value; the earlier row on a tie.
    std::optional<AnalyticsValuableCard> lowestCard;
    // Line values per series, rarity ("unknown" for none), finish ("unspecified" for none) and set.
    std::map<std::string, Decimal> valueBySeries;
    std::map<std::string, Decimal> valueByRarity;
    std::map<std::string, Decimal> valueByFoil;
    std::map<std::string, Decimal> valueBySet;
    // The keys that received at least one priced row.
    std::set<std::string> hasValueBySeries;
    std::set<std::string> hasValueByRarity;
    std::set<std::string> hasValueByFoil;
    std::set<std::string> hasValueBySet;
    std::optional<Decimal> conditionRawValue;
    std::optional<Decimal> conditionGradedValue;
    // Priced rows per value band, in band order.
    std::array<std::int64_t, 7> valueBandCounts{};
    std::optional<Decimal> tradeMarketValue;
    // Copies of priced rows whose price is stale.
    std::int64_t stalePricedCopies = 0;
    std::optional<Timestamp> oldestContributingPrice;
    std::int64_t pricedDuplicateCopies = 0;
    std::int64_t unpricedDuplicateCopies = 0;
    // The same over the stacks none of whose rows is marked for trade.
    std::optional<Decimal> opportunityDuplicateValue;
    std::int64_t opportunityPricedCopies = 0;
    std::int64_t opportunityUnpricedCopies = 0;
    // Each priced stack with extra copies: its representative item → its unit price.
    std::unordered_map<CollectionItemID, Decimal> duplicateUnitPrices;
    // The most rows one page returned, and the rows read over all pages.
    std::int64_t peakChunkRows = 0;
    std::int64_t rowsVisited = 0;

    friend bool operator==(const AnalyticsValuationBundle&, const AnalyticsValuationBundle&) = default;
};

} // namespace tessavane

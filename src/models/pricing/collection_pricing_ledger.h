#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/item_valuation.h"
#include "models/pricing/optional_comparable_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One owned item row of the pricing page, valued in the preferred currency.
struct CollectionPricingLedgerRow {
    CollectionItemID id;
    CardID cardID;
    std::optional<CardVariantID> variantID;
    std::string title;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> variantName;
    std::int64_t quantity = 0;
    std::optional<Decimal> marketPrice;
    std::optional<Decimal> totalValue;
    std::string currency;
    std::optional<Timestamp> pricingUpdatedAt;
    // Where the row's price comes from: a market source, or the value the user set by hand.
    ValuationSourceKind valueSource = ValuationSourceKind::unavailable;

    // A manual value prices a row as well as a market observation does.
    bool isPriced() const { return marketPrice.has_value(); }
    bool isManualValue() const { return valueSource == ValuationSourceKind::manual; }
    OptionalComparableValue<Decimal> sortableMarketPrice() const { return {marketPrice}; }
    OptionalComparableValue<Decimal> sortableTotalValue() const { return {totalValue}; }

    friend bool operator==(const CollectionPricingLedgerRow&, const CollectionPricingLedgerRow&) = default;
};

// Totals of the whole ledger.
struct CollectionPricingSummary {
    // None when no priced row has a total value.
    std::optional<Decimal> catalogValue;
    std::string currency;
    std::int64_t ownedItemCount = 0;
    std::int64_t ownedCopyCount = 0;
    std::int64_t pricedItemCount = 0;
    std::int64_t missingItemCount = 0;

    friend bool operator==(const CollectionPricingSummary&, const CollectionPricingSummary&) = default;
};

// The per-item price list of the collection: rows with a market price, rows without one, and the valuations behind.
struct CollectionPricingLedger {
    std::vector<CollectionPricingLedgerRow> pricedRows;
    std::vector<CollectionPricingLedgerRow> missingRows;
    std::vector<ItemValuation> items;
    CollectionPricingSummary summary;

    friend bool operator==(const CollectionPricingLedger&, const CollectionPricingLedger&) = default;
};

} // namespace tessavane

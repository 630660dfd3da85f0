#pragma once

#include "domain/models/pricing/card_valuation_service.h"
#include "domain/models/pricing/collection_pricing_ledger.h"
#include "domain/models/pricing/owned_valuation_row.h"
#include "domain/models/pricing/price_snapshot.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// Builds the pricing page's per-item ledger from owned rows and price snapshots. Pure functions: no I/O, no
// failure, and every result keeps the order of its input.
namespace CollectionPricingLedgerBuilder {

// Values every row from the snapshots of its card (and of its variant, when it has one).
CollectionPricingLedger build(const std::vector<OwnedValuationRow>& rows, const std::vector<PriceSnapshot>& snapshots,
                              const CardValuationService& service);

// The snapshots of the card; with a variant id, only those of that variant. Snapshots without a card never pass.
std::vector<PriceSnapshot> relevantSnapshots(const std::vector<PriceSnapshot>& snapshots, const CardID& cardID,
                                             const std::optional<CardVariantID>& variantID);

// Rows whose title, set, series, collector number or variant name holds the search text, ignoring case and
// accents; a blank search keeps every row.
std::vector<CollectionPricingLedgerRow> matching(const std::vector<CollectionPricingLedgerRow>& rows,
                                                 std::string_view search);

// The sum of the rows' total values; none when no row has one.
std::optional<Decimal> visibleValue(const std::vector<CollectionPricingLedgerRow>& rows);

} // namespace CollectionPricingLedgerBuilder

} // namespace tessavane

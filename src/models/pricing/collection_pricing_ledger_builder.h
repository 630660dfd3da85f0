#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/owned_valuation_row.h"
#include "models/pricing/price_snapshot.h"

#include <cstdint>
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

// What the ledger holds in memory, estimated: its rows and valuations with the text they keep on the heap.
std::int64_t estimatedMemoryBytes(const CollectionPricingLedger& ledger);

// The summary build() gives, folded one row at a time: a valuation that reads the rows and snapshots in turn never
// holds all of them. build() folds its own summary with it.
class SummaryFold {
public:
    explicit SummaryFold(const CardValuationService& service);

    // Values the row from the snapshots of its card (build() narrows them to the row's variant the same way). The
    // rows of one card come together: without a manual value, rows of one variant and grading share a valuation.
    // `rows` alike rows may come as one, `row.quantity` their copies together.
    void add(const OwnedValuationRow& row, const std::vector<PriceSnapshot>& cardSnapshots, std::int64_t rows = 1);
    // A row valued already.
    void addValued(const OwnedValuationRow& row, const ItemValuation& valuation);
    // The summary of other rows, folded apart in the same currency: its figures add to these.
    void addFolded(const CollectionPricingSummary& summary);
    CollectionPricingSummary finish() const;

private:
    void addUnitValue(const OwnedValuationRow& row, const std::optional<Decimal>& unitValue, std::int64_t rows = 1);

    // A valuation of the current card, by variant and grading.
    struct SharedValuation {
        std::optional<CardVariantID> variantID;
        bool isGraded = false;
        GradedValuationMode mode = GradedValuationMode::unavailable;
        std::optional<Decimal> unitValue;
    };

    const CardValuationService& m_service;
    CollectionPricingSummary m_summary;
    std::vector<PriceSnapshot> m_variantSnapshots;
    std::optional<CardID> m_card;
    std::vector<SharedValuation> m_shared;
};

} // namespace CollectionPricingLedgerBuilder

} // namespace tessavane

/*
 * Values owned rows against price snapshots and splits the outcome into priced and missing lists.
 * build groups the snapshots by card once, then asks the valuation service about each row,
 * narrowing the card's snapshots through relevantSnapshots when the row names a variant. The
 * summary comes last because it counts and adds up the finished lists. matching and visibleValue
 * work on ledger rows alone, so they can also be applied to a built ledger, for instance to total
 * the rows a search leaves.
 */
#include "domain/models/pricing/collection_pricing_ledger_builder.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <unordered_map>

namespace tessavane::CollectionPricingLedgerBuilder {
namespace {

// The missing-price list is usually short; the priced list reserves for every row.
constexpr std::size_t missingRowsReserve = 32;

using LedgerSnapshotsByCard = std::unordered_map<CardID, std::vector<PriceSnapshot>>;

// Each card's list keeps the input order, and snapshots without a card are left out. The map owns
// copies, and build points into them, so it must outlive the loop there.
LedgerSnapshotsByCard ledgerSnapshotsByCard(const std::vector<PriceSnapshot>& snapshots, std::size_t expectedCards)
{
    LedgerSnapshotsByCard result;
    result.reserve(expectedCards);
    for (const auto& snapshot : snapshots) {
        if (snapshot.cardID) {
            result[*snapshot.cardID].push_back(snapshot);
        }
    }
    return result;
}

CollectionPricingLedgerRow ledgerBuilderRow(const ItemValuation& valuation, const OwnedValuationRow& row)
{
    CollectionPricingLedgerRow result;
    result.id = valuation.id;
    result.cardID = valuation.cardID;
    result.variantID = row.variantID;
    result.title = valuation.cardName;
    result.setName = valuation.setName;
    result.seriesName = valuation.seriesName;
    result.collectorNumber = valuation.collectorNumber;
    result.variantName = valuation.variantName;
    result.quantity = valuation.quantity;
    result.marketPrice = valuation.unitValue;
    result.totalValue = valuation.lineValue;
    result.currency = valuation.valuation.currency;
    result.pricingUpdatedAt = valuation.valuation.retrievedAt;
    result.valueSource = valuation.valuation.source;
    return result;
}

// Reads the ledger's lists, so it must run after the last row is placed. Items count rows while
// copies add up quantities: two rows of quantity 3 and 1 give 2 items and 4 copies. Each row sits
// in one of the two lists, so priced and missing items together equal the owned items.
CollectionPricingSummary ledgerSummary(const CollectionPricingLedger& ledger,
                                       const std::vector<OwnedValuationRow>& rows, const CardValuationService& service)
{
    CollectionPricingSummary result;
    result.catalogValue = visibleValue(ledger.pricedRows);
    result.currency = service.preferredCurrency();
    result.ownedItemCount = static_cast<std::int64_t>(rows.size());
    for (const auto& row : rows) {
        result.ownedCopyCount += row.quantity;
    }
    result.pricedItemCount = static_cast<std::int64_t>(ledger.pricedRows.size());
    result.missingItemCount = static_cast<std::int64_t>(ledger.missingRows.size());
    return result;
}

bool collectionPricingLedgerBuilderContains(const std::string& foldedText, const std::string& foldedSearch)
{
    return foldedText.find(foldedSearch) != std::string::npos;
}

// Each field is searched by itself, so a search running from the end of the title into the set
// name finds nothing. An absent collector number or variant name never matches.
bool rowMatches(const CollectionPricingLedgerRow& row, const std::string& foldedSearch)
{
    return collectionPricingLedgerBuilderContains(Text::fold(row.title), foldedSearch) ||
           collectionPricingLedgerBuilderContains(Text::fold(row.setName), foldedSearch) ||
           collectionPricingLedgerBuilderContains(Text::fold(row.seriesName), foldedSearch) ||
           (row.collectorNumber &&
            collectionPricingLedgerBuilderContains(Text::fold(*row.collectorNumber), foldedSearch)) ||
           (row.variantName && collectionPricingLedgerBuilderContains(Text::fold(*row.variantName), foldedSearch));
}

} // namespace

CollectionPricingLedger build(const std::vector<OwnedValuationRow>& rows, const std::vector<PriceSnapshot>& snapshots,
                              const CardValuationService& service)
{
    const auto byCard = ledgerSnapshotsByCard(snapshots, rows.size());
    CollectionPricingLedger ledger;
    ledger.items.reserve(rows.size());
    ledger.pricedRows.reserve(rows.size());
    // Only a starting capacity: 10 rows reserve 10, 500 rows reserve 32, and the list grows beyond
    // that if needed.
    ledger.missingRows.reserve(std::min(rows.size(), missingRowsReserve));
    static const std::vector<PriceSnapshot> noSnapshots;
    // Copies of one card usually come together: the card looked up last is kept.
    const CardID* lastCard = nullptr;
    const std::vector<PriceSnapshot>* lastCandidates = &noSnapshots;
    for (const auto& row : rows) {
        // The pointers stay valid because neither rows nor byCard changes during the loop. For
        // cards A, A, B, A the map is searched three times, so the order of rows affects speed,
        // not the result.
        if (!lastCard || *lastCard != row.cardID) {
            const auto found = byCard.find(row.cardID);
            lastCard = &row.cardID;
            lastCandidates = found == byCard.end() ? &noSnapshots : &found->second;
        }
        const auto& candidates = *lastCandidates;
        // Without a variant every snapshot of the card is relevant, in the order kept: the card's list as it is,
        // not a copy of it per copy owned.
        auto valuation = row.variantID
                             ? service.itemValuation(row, relevantSnapshots(candidates, row.cardID, row.variantID))
                             : service.itemValuation(row, candidates);
        // The ledger row copies from the valuation, so it must be built before the valuation is
        // moved away.
        auto ledgerEntry = ledgerBuilderRow(valuation, row);
        ledger.items.push_back(std::move(valuation));
        // The unit price decides the list, not the line total. The choice is made before the entry
        // is moved from.
        auto& target = ledgerEntry.marketPrice ? ledger.pricedRows : ledger.missingRows;
        target.push_back(std::move(ledgerEntry));
    }
    ledger.summary = ledgerSummary(ledger, rows, service);
    return ledger;
}

std::vector<PriceSnapshot> relevantSnapshots(const std::vector<PriceSnapshot>& snapshots, const CardID& cardID,
                                             const std::optional<CardVariantID>& variantID)
{
    std::vector<PriceSnapshot> result;
    for (const auto& snapshot : snapshots) {
        const bool sameCard = snapshot.cardID && *snapshot.cardID == cardID;
        // With a variant asked for, card-level snapshots drop out too, since they carry no variant
        // id.
        const bool sameVariant = !variantID || (snapshot.cardVariantID && *snapshot.cardVariantID == *variantID);
        if (sameCard && sameVariant) {
            result.push_back(snapshot);
        }
    }
    return result;
}

std::vector<CollectionPricingLedgerRow> matching(const std::vector<CollectionPricingLedgerRow>& rows,
                                                 std::string_view search)
{
    const auto trimmedSearch = Text::trimmed(search);
    if (trimmedSearch.empty()) {
        return rows;
    }
    const auto foldedSearch = Text::fold(trimmedSearch);
    std::vector<CollectionPricingLedgerRow> result;
    for (const auto& row : rows) {
        if (rowMatches(row, foldedSearch)) {
            result.push_back(row);
        }
    }
    return result;
}

std::optional<Decimal> visibleValue(const std::vector<CollectionPricingLedgerRow>& rows)
{
    // Starts as none rather than zero, so a list without totals differs from one worth zero.
    // Totals of 2.50, none and 1.25 give 3.75.
    std::optional<Decimal> total;
    for (const auto& row : rows) {
        if (row.totalValue) {
            total = total.value_or(Decimal()) + *row.totalValue;
        }
    }
    return total;
}

} // namespace tessavane::CollectionPricingLedgerBuilder

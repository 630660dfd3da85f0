/*
 * Values owned rows against price snapshots and gathers the results into the collection's price
 * ledger and its totals. build groups the snapshots by card, has CardValuationService value each
 * row, lists the row as priced or missing and passes the same valuation to a SummaryFold. The fold
 * also works without a ledger: it can value rows itself, reusing results within a card, or take in
 * summaries folded elsewhere, and finish hands out the totals. The search and visible total run
 * later over rows the ledger already holds.
 */
#include "models/pricing/collection_pricing_ledger_builder.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <unordered_map>

namespace tessavane::CollectionPricingLedgerBuilder {
namespace {

// The missing-price list is usually short; the priced list reserves for every row.
constexpr std::size_t missingRowsReserve = 32;

using LedgerSnapshotsByCard = std::unordered_map<CardID, std::vector<PriceSnapshot>>;

// Snapshots without a card are left out, as no row could ask for them. Those of one card keep
// their input order, which the valuation receives unchanged.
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

// The variant identifier comes from the owned row, the other fields from its valuation. The unit
// value becomes the market price even when it was set by hand; valueSource tells the two apart.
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

// Both texts must be folded already. An empty search is found in every text.
bool collectionPricingLedgerBuilderContains(const std::string& foldedText, const std::string& foldedSearch)
{
    return foldedText.find(foldedSearch) != std::string::npos;
}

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
    SummaryFold summary(service);
    CollectionPricingLedger ledger;
    ledger.items.reserve(rows.size());
    ledger.pricedRows.reserve(rows.size());
    ledger.missingRows.reserve(std::min(rows.size(), missingRowsReserve));
    static const std::vector<PriceSnapshot> noSnapshots;
    // Copies of one card usually come together: the card looked up last is kept.
    const CardID* lastCard = nullptr;
    // Points into `byCard` or at the shared empty list. Both, like the rows behind `lastCard`,
    // stay unchanged during the loop, so the pointers remain valid.
    const std::vector<PriceSnapshot>* lastCandidates = &noSnapshots;
    for (const auto& row : rows) {
        // Only a shortcut: rows in mixed order get the same result with more lookups.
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
        // The summary and the ledger row read the valuation before it is moved into the items
        // below; after that its contents must not be used.
        summary.addValued(row, valuation);
        auto ledgerEntry = ledgerBuilderRow(valuation, row);
        ledger.items.push_back(std::move(valuation));
        // Decided by the unit value, as in addUnitValue, so the list sizes match the summary's
        // priced and missing counts.
        auto& target = ledgerEntry.marketPrice ? ledger.pricedRows : ledger.missingRows;
        target.push_back(std::move(ledgerEntry));
    }
    ledger.summary = summary.finish();
    return ledger;
}

namespace {

// What a text keeps beyond its own object: nothing while it fits in place.
std::int64_t heapBytes(const std::string& text)
{
    // An empty string's capacity is the room inside the object itself. Where that is 15, a
    // capacity of 30 counts 31 bytes with the terminator, and a capacity of 15 counts none.
    return text.capacity() > std::string().capacity() ? static_cast<std::int64_t>(text.capacity()) + 1 : 0;
}

std::int64_t heapBytes(const std::optional<std::string>& text)
{
    return text ? heapBytes(*text) : 0;
}

std::int64_t rowBytes(const CollectionPricingLedgerRow& row)
{
    return heapBytes(row.id.rawValue()) + heapBytes(row.cardID.rawValue()) +
           (row.variantID ? heapBytes(row.variantID->rawValue()) : 0) + heapBytes(row.title) + heapBytes(row.setName) +
           heapBytes(row.seriesName) + heapBytes(row.collectorNumber) + heapBytes(row.variantName) +
           heapBytes(row.currency);
}

std::int64_t itemBytes(const ItemValuation& item)
{
    return heapBytes(item.id.rawValue()) + heapBytes(item.cardID.rawValue()) + heapBytes(item.cardName) +
           heapBytes(item.setID.rawValue()) + heapBytes(item.setName) + heapBytes(item.seriesName) +
           heapBytes(item.collectorNumber) + heapBytes(item.variantName) + heapBytes(item.purchaseCurrency);
}

// `heap` must return only what an element keeps outside itself, since sizeof has covered the
// element. Capacity, not size, is counted: build reserves the priced list for every row, and that
// unused room takes memory too.
template <typename Element, typename Heap> std::int64_t listBytes(const std::vector<Element>& list, Heap heap)
{
    auto bytes = static_cast<std::int64_t>(list.capacity() * sizeof(Element));
    for (const auto& element : list) {
        bytes += heap(element);
    }
    return bytes;
}

} // namespace

std::int64_t estimatedMemoryBytes(const CollectionPricingLedger& ledger)
{
    // The size of the ledger object includes its vectors' own fields and the summary, so only
    // their separate allocations are added.
    return static_cast<std::int64_t>(sizeof(ledger)) + listBytes(ledger.pricedRows, rowBytes) +
           listBytes(ledger.missingRows, rowBytes) + listBytes(ledger.items, itemBytes) +
           heapBytes(ledger.summary.currency);
}

SummaryFold::SummaryFold(const CardValuationService& service)
    : m_service(service)
{
    m_summary.currency = service.preferredCurrency();
}

// Values the row only if no earlier row of the same card had the same variant and grading. Rows of
// one card should come together, since a change of card drops the kept values. Successive rows of
// a card must bring the same snapshots: a reused value does not look at them again. Without a
// variant the list goes to the service unfiltered, so it must hold this card's snapshots only.
void SummaryFold::add(const OwnedValuationRow& row, const std::vector<PriceSnapshot>& cardSnapshots, std::int64_t rows)
{
    if (m_card != row.cardID) {
        m_card = row.cardID;
        m_shared.clear();
    }
    // A manual value (also a graded row's) makes the row's valuation its own.
    const bool shareable = !row.manualEstimatedValue;
    // The key has to cover each row field the unit value depends on, or rows would share a wrong
    // price. The grading mode counts for graded rows only, so ungraded rows share whatever their
    // mode.
    const auto sameValuation = [&](const SharedValuation& shared) {
        return shared.variantID == row.variantID && shared.isGraded == row.isGraded &&
               (!row.isGraded || shared.mode == row.gradedValuationMode);
    };
    if (shareable) {
        if (const auto found = std::ranges::find_if(m_shared, sameValuation); found != m_shared.end()) {
            addUnitValue(row, found->unitValue, rows);
            return;
        }
    }
    std::optional<Decimal> unitValue;
    if (!row.variantID) {
        unitValue = m_service.valuation(row, cardSnapshots).amount;
    } else {
        // One buffer for the variant's snapshots, copied over those of the last variant so their texts keep their
        // room: no list made per row.
        std::size_t kept = 0;
        for (const auto& snapshot : cardSnapshots) {
            if (snapshot.cardID && *snapshot.cardID == row.cardID && snapshot.cardVariantID &&
                *snapshot.cardVariantID == *row.variantID) {
                // With 5 snapshots left from the last variant and 2 for this one, the first two
                // are overwritten and the resize below drops the other three.
                if (kept < m_variantSnapshots.size()) {
                    m_variantSnapshots[kept] = snapshot;
                } else {
                    m_variantSnapshots.push_back(snapshot);
                }
                ++kept;
            }
        }
        m_variantSnapshots.resize(kept);
        unitValue = m_service.valuation(row, m_variantSnapshots).amount;
    }
    if (shareable) {
        // A missing value is kept as well, so an unpriced variant is not valued again for each of
        // its rows.
        m_shared.push_back({row.variantID, row.isGraded, row.gradedValuationMode, unitValue});
    }
    addUnitValue(row, unitValue, rows);
}

// Takes the unit value already worked out, without another valuation and without touching the
// values kept per card.
void SummaryFold::addValued(const OwnedValuationRow& row, const ItemValuation& valuation)
{
    addUnitValue(row, valuation.unitValue);
}

// The amounts are added as they stand and the other summary's currency is not checked, so both
// must be in the same one.
void SummaryFold::addFolded(const CollectionPricingSummary& summary)
{
    m_summary.ownedItemCount += summary.ownedItemCount;
    m_summary.ownedCopyCount += summary.ownedCopyCount;
    m_summary.pricedItemCount += summary.pricedItemCount;
    m_summary.missingItemCount += summary.missingItemCount;
    if (summary.catalogValue) {
        m_summary.catalogValue = m_summary.catalogValue.value_or(Decimal()) + *summary.catalogValue;
    }
}

// `rows` is how many owned items the row stands for, while its quantity is taken as the copies of
// them all. Items with 1, 1 and 2 copies folded together need 3 rows and quantity 4: at a unit
// value of 5 they add 3 items, 4 copies and 20.
void SummaryFold::addUnitValue(const OwnedValuationRow& row, const std::optional<Decimal>& unitValue, std::int64_t rows)
{
    m_summary.ownedItemCount += rows;
    m_summary.ownedCopyCount += row.quantity;
    // A row is priced when it has a unit value, as the ledger lists it; its line value adds to the total.
    if (!unitValue) {
        m_summary.missingItemCount += rows;
        return;
    }
    m_summary.pricedItemCount += rows;
    // The total starts at the first priced row. Until then it stays absent, which tells "nothing
    // priced" from a value of zero.
    m_summary.catalogValue = m_summary.catalogValue.value_or(Decimal()) + *unitValue * Decimal(row.quantity);
}

CollectionPricingSummary SummaryFold::finish() const
{
    return m_summary;
}

// Keeps the input order. With a variant given, a snapshot that names no variant is left out.
// SummaryFold::add applies the same test, and the two must stay alike or the summary would differ
// from the ledger.
std::vector<PriceSnapshot> relevantSnapshots(const std::vector<PriceSnapshot>& snapshots, const CardID& cardID,
                                             const std::optional<CardVariantID>& variantID)
{
    std::vector<PriceSnapshot> result;
    for (const auto& snapshot : snapshots) {
        const bool sameCard = snapshot.cardID && *snapshot.cardID == cardID;
        const bool sameVariant = !variantID || (snapshot.cardVariantID && *snapshot.cardVariantID == *variantID);
        if (sameCard && sameVariant) {
            result.push_back(snapshot);
        }
    }
    return result;
}

// A blank search returns every row. Otherwise the whole search text must occur within a single
// field: words spread over title and set name do not match.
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

// Rows without a total are skipped: 2.50, none and 4.00 give 6.50. With no total at all the result
// is absent, not zero.
std::optional<Decimal> visibleValue(const std::vector<CollectionPricingLedgerRow>& rows)
{
    std::optional<Decimal> total;
    for (const auto& row : rows) {
        if (row.totalValue) {
            total = total.value_or(Decimal()) + *row.totalValue;
        }
    }
    return total;
}

} // namespace tessavane::CollectionPricingLedgerBuilder

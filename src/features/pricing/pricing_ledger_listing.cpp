/*
 * Keeps the ledger's rows in one index and answers which of them the current tab, search, filters,
 * sort and page window show. Matching yields positions into the index rather than rows, and these
 * are computed on first use and cached in m_matching. A change of ledger, sort or scope drops the
 * cache before the listing's own signal goes out, so a slot that reads the listing gets fresh
 * rows.
 */
#include "features/pricing/pricing_ledger_listing.h"

#include "features/pricing/pricing_page_scope.h"
#include "models/pricing/collection_pricing_ledger_builder.h"
#include "ui/properties/assign_property.h"

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

const std::vector<PricingLedgerSortDescriptor>& defaultLedgerOrder()
{
    static const std::vector<PricingLedgerSortDescriptor> order{{PricingLedgerSortField::title, true}};
    return order;
}

// Priced rows come first, so the priced tab is simply the leading part of the index and needs no
// list of its own. tabRowCount and tabRows rely on this order.
std::vector<CollectionPricingLedgerRow> ledgerIndexRows(const CollectionPricingLedger& ledger)
{
    std::vector<CollectionPricingLedgerRow> rows = ledger.pricedRows;
    rows.insert(rows.end(), ledger.missingRows.begin(), ledger.missingRows.end());
    return rows;
}

} // namespace

CollectionPricingLedger emptyPricingLedger()
{
    CollectionPricingLedger ledger;
    ledger.summary.currency = "USD";
    return ledger;
}

PricingLedgerListing::PricingLedgerListing(const PricingPageScope& scope, QObject* parent)
    : QObject(parent)
    , m_scope(scope)
    , m_ledger(emptyPricingLedger())
    , m_sortOrder(defaultLedgerOrder())
{
    // Connected before any reader of the scope, so each of them finds the rows of the new scope.
    for (const auto signal :
         {&PricingPageScope::tabChanged, &PricingPageScope::searchTextChanged, &PricingPageScope::filtersChanged}) {
        connect(&scope, signal, this, &PricingLedgerListing::invalidateMatching);
    }
}

void PricingLedgerListing::setLedger(CollectionPricingLedger ledger)
{
    if (ledger == m_ledger) {
        return;
    }
    m_ledger = std::move(ledger);
    m_ledgerIndex = PricingLedgerIndex(ledgerIndexRows(m_ledger));
    invalidateMatching();
    emit ledgerChanged();
}

void PricingLedgerListing::setSortOrder(std::vector<PricingLedgerSortDescriptor> order)
{
    if (order == m_sortOrder) {
        return;
    }
    m_sortOrder = std::move(order);
    invalidateMatching();
    emit sortOrderChanged();
}

void PricingLedgerListing::toggleSort(PricingLedgerSortField field)
{
    // Only the first descriptor counts. Title ascending toggled on title becomes descending, and a
    // further toggle makes it ascending again; toggling another field starts ascending. The new
    // order holds that single field.
    const bool ascendingOnField =
        !m_sortOrder.empty() && m_sortOrder.front().field == field && m_sortOrder.front().ascending;
    setSortOrder({{field, !ascendingOnField}});
}

void PricingLedgerListing::ensureSortOrder()
{
    if (m_sortOrder.empty()) {
        setSortOrder(defaultLedgerOrder());
    }
}

void PricingLedgerListing::setPageWindow(const PageWindow& window)
{
    // The cached matches stay valid here, because they cover all pages and the window only cuts a
    // range out of them.
    assignProperty(this, m_pageWindow, window, &PricingLedgerListing::pageWindowChanged);
}

std::size_t PricingLedgerListing::tabRowCount() const
{
    switch (m_scope.tab()) {
    case PricingPageTab::priced:
        return m_ledger.pricedRows.size();
    case PricingPageTab::missing:
        return 0;
    case PricingPageTab::all:
        return m_ledgerIndex.rows().size();
    }
    return 0;
}

// The reference points into the cache and holds only until the next invalidation.
const std::vector<std::size_t>& PricingLedgerListing::matchingPositions() const
{
    if (!m_matching) {
        // An empty order is replaced for matching only; m_sortOrder itself stays empty until
        // ensureSortOrder.
        const auto& order = m_sortOrder.empty() ? defaultLedgerOrder() : m_sortOrder;
        m_matching = m_ledgerIndex.matching(tabRowCount(), m_scope.searchText(), m_scope.filters(), order);
    }
    return *m_matching;
}

void PricingLedgerListing::invalidateMatching()
{
    m_matching.reset();
}

std::vector<CollectionPricingLedgerRow> PricingLedgerListing::tabRows() const
{
    const auto& rows = m_ledgerIndex.rows();
    return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(tabRowCount())};
}

std::int64_t PricingLedgerListing::matchingCount() const
{
    return static_cast<std::int64_t>(matchingPositions().size());
}

std::vector<CollectionPricingLedgerRow> PricingLedgerListing::pageRows() const
{
    const auto& positions = matchingPositions();
    const auto count = static_cast<std::int64_t>(positions.size());
    // Both ends are held within the matches, and the end never falls before the start. With 45
    // matches, a window of 40 to 60 gives rows 40 to 44, and one of 60 to 80 gives 45 for both
    // ends and so no rows.
    const auto start = std::clamp(m_pageWindow.rangeStart(), std::int64_t{0}, count);
    const auto end = std::clamp(m_pageWindow.rangeEnd(), start, count);
    std::vector<CollectionPricingLedgerRow> rows;
    rows.reserve(static_cast<std::size_t>(end - start));
    for (auto index = start; index < end; ++index) {
        rows.push_back(m_ledgerIndex.rows()[positions[static_cast<std::size_t>(index)]]);
    }
    return rows;
}

std::optional<Decimal> PricingLedgerListing::visibleResultsValue() const
{
    if (m_scope.tab() == PricingPageTab::missing || !m_scope.isSearchActive()) {
        return std::nullopt;
    }
    // Sums the rows of the current page alone, not all matches, so the value depends on the page
    // window too.
    return CollectionPricingLedgerBuilder::visibleValue(pageRows());
}

} // namespace tessavane

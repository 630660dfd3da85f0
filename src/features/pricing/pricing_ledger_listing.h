#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/paging/page_window.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/pricing_ledger_index.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

class PricingPageScope;

// The empty ledger of a page that has read nothing: no rows, currency "USD".
CollectionPricingLedger emptyPricingLedger();

// The collection's priced ledger as the pricing page lists it: the scope's tab, search and filters pick its rows, the
// sort orders them and the page window pages them, all in memory over an index kept with the ledger. Each property
// notifies only a real change. Main thread only.
class PricingLedgerListing final : public QObject {
    Q_OBJECT

public:
    // The scope outlives the listing.
    explicit PricingLedgerListing(const PricingPageScope& scope, QObject* parent = nullptr);

    const CollectionPricingLedger& ledger() const { return m_ledger; }
    void setLedger(CollectionPricingLedger ledger);
    const std::vector<PricingLedgerSortDescriptor>& sortOrder() const { return m_sortOrder; }
    void setSortOrder(std::vector<PricingLedgerSortDescriptor> order);
    // Ascending on the field, or descending when the order is ascending on it already.
    void toggleSort(PricingLedgerSortField field);
    // An empty order goes back to the default, by title ascending.
    void ensureSortOrder();
    const PageWindow& pageWindow() const { return m_pageWindow; }
    void setPageWindow(const PageWindow& window);

    // The ledger rows the tab lists before search and filters: the priced ones, or all of them; the missing tab has
    // none.
    std::vector<CollectionPricingLedgerRow> tabRows() const;
    // How many rows of the tab pass the search and filters.
    std::int64_t matchingCount() const;
    // The matching rows of the page window's page, in the sort's order.
    std::vector<CollectionPricingLedgerRow> pageRows() const;
    // The value of the page's rows while a search is active, off the missing tab.
    std::optional<Decimal> visibleResultsValue() const;

signals:
    void ledgerChanged();
    void sortOrderChanged();
    void pageWindowChanged();

private:
    std::size_t tabRowCount() const;
    const std::vector<std::size_t>& matchingPositions() const;
    void invalidateMatching();

    const PricingPageScope& m_scope;
    CollectionPricingLedger m_ledger;
    PricingLedgerIndex m_ledgerIndex;
    std::vector<PricingLedgerSortDescriptor> m_sortOrder;
    PageWindow m_pageWindow;
    mutable std::optional<std::vector<std::size_t>> m_matching;
};

} // namespace tessavane

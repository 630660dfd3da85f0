#pragma once

#include "models/pricing/pricing_page_filters.h"
#include "models/pricing/pricing_page_tab.h"

#include <QObject>

#include <string>

namespace tessavane {

// What the pricing page lists: the tab, the search text and the filters, which pick the ledger's rows and shape the
// missing-price query alike. Each property notifies only a real change. Main thread only.
class PricingPageScope final : public QObject {
    Q_OBJECT

public:
    explicit PricingPageScope(PricingPageTab tab, QObject* parent = nullptr);

    PricingPageTab tab() const { return m_tab; }
    void setTab(PricingPageTab tab);
    const std::string& searchText() const { return m_searchText; }
    void setSearchText(std::string text);
    const PricingPageFilters& filters() const { return m_filters; }
    void setFilters(PricingPageFilters filters);
    // The filters held with another status.
    void setStatusFilter(PricingStatusFilter status);

    bool isSearchActive() const;
    // A status, a name or a search narrows the list.
    bool isFilterActive() const;

signals:
    void tabChanged();
    void searchTextChanged();
    void filtersChanged();

private:
    PricingPageTab m_tab;
    std::string m_searchText;
    PricingPageFilters m_filters;
};

} // namespace tessavane

/*
 * Holds the tab, search text and filters, and notifies through one signal for each. Nothing is
 * loaded here; listeners react to the signals.
 */
#include "features/pricing/pricing_page_scope.h"

#include "foundation/text/text_folding.h"
#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {

PricingPageScope::PricingPageScope(PricingPageTab tab, QObject* parent)
    : QObject(parent)
    , m_tab(tab)
{
}

void PricingPageScope::setTab(PricingPageTab tab)
{
    assignProperty(this, m_tab, tab, &PricingPageScope::tabChanged);
}

void PricingPageScope::setSearchText(std::string text)
{
    assignProperty(this, m_searchText, std::move(text), &PricingPageScope::searchTextChanged);
}

void PricingPageScope::setFilters(PricingPageFilters filters)
{
    assignProperty(this, m_filters, std::move(filters), &PricingPageScope::filtersChanged);
}

void PricingPageScope::setStatusFilter(PricingStatusFilter status)
{
    // Edits a copy and passes it through setFilters, so the chosen names are kept and a change is
    // announced by the same signal as any other filter change.
    PricingPageFilters filters = m_filters;
    filters.status = status;
    setFilters(std::move(filters));
}

bool PricingPageScope::isSearchActive() const
{
    // Text that is blank doesn't count as a search, although it is still stored as typed.
    return !Text::isBlank(m_searchText);
}

bool PricingPageScope::isFilterActive() const
{
    return m_filters.status != PricingStatusFilter::all || m_filters.hasNameFilter() || isSearchActive();
}

} // namespace tessavane

/*
 * Turns the page scope, the sort and the page window into one database query, runs it on a worker
 * and publishes the result as the held page. The sort order of the table header is reduced to the
 * database sort when it is set, so a query reads plain fields. Setters and filter changes start no
 * read here: a caller changes state and then calls load(). Loads may overlap, and a generation
 * counter decides which one may write. The name lists travel with the page and are read again when
 * the status filter they belong to has changed.
 */
#include "features/pricing/pricing_missing_price_list.h"

#include "features/pricing/pricing_page_scope.h"
#include "models/pricing/missing_price_row_status_names.h"
#include "services/pricing/pricing_page_repository.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

// The list holds unpriced rows, so "priced" has no counterpart here and gives the same rows as
// "all". The return after the switch covers a value outside the enumerators.
MissingPriceStatusFilter missingStatusFilter(PricingStatusFilter status)
{
    switch (status) {
    case PricingStatusFilter::all:
    case PricingStatusFilter::priced:
        return MissingPriceStatusFilter::allUnpriced;
    case PricingStatusFilter::missing:
        return MissingPriceStatusFilter::unpricedNotFailed;
    case PricingStatusFilter::failed:
        return MissingPriceStatusFilter::failed;
    case PricingStatusFilter::unavailable:
        return MissingPriceStatusFilter::unavailable;
    }
    return MissingPriceStatusFilter::allUnpriced;
}

CatalogMissingPriceSort missingPriceDatabaseSort(const MissingPriceSortDescriptor& first)
{
    // Any field other than the set falls to the title sort, so ordering by `other` descending
    // queries titleDescending.
    if (first.field == MissingPriceSortField::setName) {
        return first.ascending ? CatalogMissingPriceSort::setAscending : CatalogMissingPriceSort::setDescending;
    }
    return first.ascending ? CatalogMissingPriceSort::titleAscending : CatalogMissingPriceSort::titleDescending;
}

} // namespace

PricingMissingPriceList::PricingMissingPriceList(const PricingPageScope& scope, Services services, QObject* parent)
    : QObject(parent)
    , m_scope(scope)
    , m_services(std::move(services))
{
}

void PricingMissingPriceList::setSort(CatalogMissingPriceSort sort)
{
    assignProperty(this, m_sort, sort, &PricingMissingPriceList::sortChanged);
}

void PricingMissingPriceList::setSortOrder(std::vector<MissingPriceSortDescriptor> order)
{
    // Stored before the sort is derived, because the next lines read the front of the new order,
    // not of the argument moved from.
    assignProperty(this, m_sortOrder, std::move(order), &PricingMissingPriceList::sortOrderChanged);
    if (!m_sortOrder.empty()) {
        setSort(missingPriceDatabaseSort(m_sortOrder.front()));
    }
}

std::vector<MissingPriceSortDescriptor> PricingMissingPriceList::toggledSortOrder(MissingPriceSortField field) const
{
    // With title ascending held, a click on title gives title descending, and a click on the set
    // gives set ascending. An empty order counts as not ascending, so the first click sorts
    // ascending.
    const bool ascendingOnField =
        !m_sortOrder.empty() && m_sortOrder.front().field == field && m_sortOrder.front().ascending;
    return {{field, !ascendingOnField}};
}

void PricingMissingPriceList::setPage(CatalogMissingPricePage page)
{
    assignProperty(this, m_page, std::move(page), &PricingMissingPriceList::pageChanged);
}

void PricingMissingPriceList::setPageWindow(const PageWindow& window)
{
    assignProperty(this, m_pageWindow, window, &PricingMissingPriceList::pageWindowChanged);
}

std::vector<MissingCatalogPriceRow>
PricingMissingPriceList::displayedRows(const std::set<std::string>& refreshing) const
{
    // Marks a copy, so the held page keeps the stored statuses and a row shows its own status
    // again once its key leaves the set.
    std::vector<MissingCatalogPriceRow> rows = m_page.rows;
    for (auto& row : rows) {
        if (refreshing.contains(missingCatalogPriceRowID(row))) {
            row.status = MissingPriceRowStatus::refreshing;
        }
    }
    return rows;
}

CatalogMissingPriceQuery PricingMissingPriceList::query() const
{
    const PricingPageFilters& filters = m_scope.filters();
    CatalogMissingPriceQuery request;
    request.sort = m_sort;
    request.filter = missingStatusFilter(filters.status);
    request.limit = m_pageWindow.pageSize;
    // The total of the previous load bounds the offset, so the first load always starts at the first row.
    request.offset = std::min(m_pageWindow.pageSize * m_pageWindow.pageIndex, m_pageWindow.totalCount);
    request.now = m_services.now();
    request.search = m_scope.searchText();
    request.setName = filters.setName;
    request.seriesName = filters.seriesName;
    request.variantName = filters.variantName;
    return request;
}

QCoro::Task<bool> PricingMissingPriceList::load()
{
    const QPointer<PricingMissingPriceList> self(this);
    // Raised before the first suspension, so an earlier load still waiting on its worker finds a
    // different number and gives up.
    const std::int64_t generation = ++m_loadGeneration;
    CatalogMissingPriceQuery request = query();
    request.includesNames = m_namesFilter != request.filter;
    const auto repository = m_services.repository;
    std::optional<CatalogMissingPricePage> page;
    try {
        // The lambda captures the repository pointer and the request by copy, so the read doesn't
        // depend on this object staying alive.
        auto reading = onWorker([repository, request] { return repository->missingCatalogPrices(request); });
        page = co_await reading;
    } catch (...) {
        // Shown as an empty page; the next load tries again.
    }
    // `self` is tested first because reading m_loadGeneration needs a living object.
    if (!self || generation != m_loadGeneration) {
        co_return false;
    }
    if (!page) {
        // The empty page set below drops the name lists too, so the next load has to ask for them
        // again.
        m_namesFilter.reset();
    } else if (request.includesNames) {
        m_namesFilter = request.filter;
    } else {
        // A read without names takes over the lists on show. This must come before setPage, which
        // replaces the page they are copied from.
        page->setNames = m_page.setNames;
        page->seriesNames = m_page.seriesNames;
        page->variantNames = m_page.variantNames;
    }
    setPage(page ? std::move(*page) : CatalogMissingPricePage{});
    co_return true;
}

} // namespace tessavane

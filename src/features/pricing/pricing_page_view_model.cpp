#include "features/pricing/pricing_page_view_model.h"

#include "features/collection/presentation_reload_gate.h"
#include "foundation/text/text_folding.h"
#include "models/pricing/collection_pricing_ledger_builder.h"
#include "models/pricing/missing_price_row_status_names.h"
#include "models/pricing/pricing_page_query.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/pricing/pricing_page_repository.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

const std::vector<PricingLedgerSortDescriptor>& defaultLedgerOrder()
{
    static const std::vector<PricingLedgerSortDescriptor> order{{PricingLedgerSortField::title, true}};
    return order;
}

std::int64_t offeredPageSize(std::int64_t size)
{
    const auto& options = PageWindow::pageSizeOptions;
    return std::find(options.begin(), options.end(), size) != options.end() ? size : PageWindow::defaultPageSize;
}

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

std::vector<CollectionPricingLedgerRow> indexRows(const CollectionPricingLedger& ledger)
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

PricingPageViewModel::PricingPageViewModel(PricingPageTab tab, PricingPageDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_tab(tab)
    , m_ledger(emptyPricingLedger())
    , m_sortOrder(defaultLedgerOrder())
    , m_externalReload(new PresentationReloadGate(this))
    , m_monitorTimer(new QTimer(this))
{
    m_monitorTimer->setInterval(monitorInterval);
    connect(m_monitorTimer, &QTimer::timeout, this, [this] {
        // A pass still awaiting its reloads is not doubled.
        if (!m_monitorPassRunning) {
            detached(monitorPass(), "follow the price build");
        }
    });
}

PricingPageViewModel::~PricingPageViewModel() = default;

// ---- Setters ----

void PricingPageViewModel::setTab(PricingPageTab tab)
{
    if (tab == m_tab) {
        return;
    }
    m_tab = tab;
    invalidateMatching();
    emit tabChanged();
}

void PricingPageViewModel::setLedger(CollectionPricingLedger ledger)
{
    if (ledger == m_ledger) {
        return;
    }
    m_ledger = std::move(ledger);
    m_ledgerIndex = PricingLedgerIndex(indexRows(m_ledger));
    invalidateMatching();
    emit ledgerChanged();
}

void PricingPageViewModel::setSearchText(std::string text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = std::move(text);
    invalidateMatching();
    emit searchTextChanged();
}

void PricingPageViewModel::setFilters(PricingPageFilters filters)
{
    if (filters == m_filters) {
        return;
    }
    m_filters = std::move(filters);
    invalidateMatching();
    emit filtersChanged();
}

void PricingPageViewModel::setSortOrder(std::vector<PricingLedgerSortDescriptor> order)
{
    if (order == m_sortOrder) {
        return;
    }
    m_sortOrder = std::move(order);
    invalidateMatching();
    emit sortOrderChanged();
}

void PricingPageViewModel::setMissingSort(CatalogMissingPriceSort sort)
{
    if (sort == m_missingSort) {
        return;
    }
    m_missingSort = sort;
    emit missingSortChanged();
}

void PricingPageViewModel::setMissingSortOrder(std::vector<MissingPriceSortDescriptor> order)
{
    if (order != m_missingSortOrder) {
        m_missingSortOrder = std::move(order);
        emit missingSortOrderChanged();
    }
    // Also an unchanged order: a click on the sorted column asks for its first page again.
    detached(applyMissingTableSort(), "sort the missing prices");
}

void PricingPageViewModel::setMissingPage(CatalogMissingPricePage page)
{
    if (page == m_missingPage) {
        return;
    }
    m_missingPage = std::move(page);
    emit missingPageChanged();
}

void PricingPageViewModel::setLedgerWindow(const PageWindow& window)
{
    if (window == m_ledgerWindow) {
        return;
    }
    m_ledgerWindow = window;
    emit ledgerWindowChanged();
}

void PricingPageViewModel::setMissingWindow(const PageWindow& window)
{
    if (window == m_missingWindow) {
        return;
    }
    m_missingWindow = window;
    emit missingWindowChanged();
}

void PricingPageViewModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading) {
        return;
    }
    m_isLoading = loading;
    emit isLoadingChanged();
}

void PricingPageViewModel::setCatalogBuildSnapshot(CatalogPriceBuildSnapshot snapshot)
{
    if (snapshot == m_catalogBuildSnapshot) {
        return;
    }
    m_catalogBuildSnapshot = std::move(snapshot);
    emit catalogBuildSnapshotChanged();
}

void PricingPageViewModel::setCollectionRefreshProgress(PricingRefreshProgress progress)
{
    if (progress == m_collectionRefreshProgress) {
        return;
    }
    m_collectionRefreshProgress = progress;
    emit collectionRefreshProgressChanged();
}

void PricingPageViewModel::setMissingRefreshSummary(std::optional<std::string> summary)
{
    if (summary == m_missingRefreshSummary) {
        return;
    }
    m_missingRefreshSummary = std::move(summary);
    emit missingRefreshSummaryChanged();
}

void PricingPageViewModel::setRowRefreshing(const std::string& key, bool refreshing)
{
    const bool changed = refreshing ? m_refreshingRowIDs.insert(key).second : m_refreshingRowIDs.erase(key) > 0;
    if (changed) {
        emit refreshingRowIDsChanged();
    }
}

void PricingPageViewModel::setShowBuildDetails(bool show)
{
    if (show == m_showBuildDetails) {
        return;
    }
    m_showBuildDetails = show;
    emit showBuildDetailsChanged();
}

void PricingPageViewModel::setOpenedOwnedID(std::optional<CollectionItemID> id)
{
    if (id == m_openedOwnedID) {
        return;
    }
    m_openedOwnedID = std::move(id);
    emit openedOwnedIDChanged();
}

void PricingPageViewModel::setOpenedCardID(std::optional<CardID> id)
{
    if (id == m_openedCardID) {
        return;
    }
    m_openedCardID = std::move(id);
    emit openedCardIDChanged();
}

std::int64_t PricingPageViewModel::externalReloadRuns() const
{
    return m_externalReload->runCount();
}

bool PricingPageViewModel::isExternalReloadActive() const
{
    return m_externalReload->isActive();
}

// ---- Derived ----

PricingPageMetrics PricingPageViewModel::metrics() const
{
    const auto& summary = m_ledger.summary;
    const auto& coverage = m_catalogBuildSnapshot.coverage;
    PricingPageMetrics result;
    result.collectionPricedCount = summary.pricedItemCount;
    result.collectionMissingCount = summary.missingItemCount;
    result.catalogPricedCount = coverage.pricedCount;
    result.catalogMissingCount = coverage.missingCount;
    result.catalogFailedCount = coverage.failedCount;
    result.catalogUnavailableCount = coverage.unavailableCount;
    result.catalogValue = summary.catalogValue;
    result.currency = summary.currency;
    result.lastUpdated = coverage.lastPriceUpdateAt;
    return result;
}

bool PricingPageViewModel::isSearchActive() const
{
    return !Text::isBlank(m_searchText);
}

bool PricingPageViewModel::isFilterActive() const
{
    return m_filters.status != PricingStatusFilter::all || m_filters.hasNameFilter() || isSearchActive();
}

std::size_t PricingPageViewModel::tabRowCount() const
{
    switch (m_tab) {
    case PricingPageTab::priced:
        return m_ledger.pricedRows.size();
    case PricingPageTab::missing:
        return 0;
    case PricingPageTab::all:
        return m_ledgerIndex.rows().size();
    }
    return 0;
}

const std::vector<std::size_t>& PricingPageViewModel::matchingPositions() const
{
    if (!m_matching) {
        const auto& order = m_sortOrder.empty() ? defaultLedgerOrder() : m_sortOrder;
        m_matching = m_ledgerIndex.matching(tabRowCount(), m_searchText, m_filters, order);
    }
    return *m_matching;
}

void PricingPageViewModel::invalidateMatching()
{
    m_matching.reset();
}

std::vector<CollectionPricingLedgerRow> PricingPageViewModel::matchingLedgerRows() const
{
    std::vector<CollectionPricingLedgerRow> rows;
    const auto& positions = matchingPositions();
    rows.reserve(positions.size());
    for (const std::size_t position : positions) {
        rows.push_back(m_ledgerIndex.rows()[position]);
    }
    return rows;
}

std::int64_t PricingPageViewModel::matchingLedgerCount() const
{
    return static_cast<std::int64_t>(matchingPositions().size());
}

std::vector<CollectionPricingLedgerRow> PricingPageViewModel::ledgerPageRows() const
{
    const auto& positions = matchingPositions();
    const auto count = static_cast<std::int64_t>(positions.size());
    const auto start = std::clamp(m_ledgerWindow.rangeStart(), std::int64_t{0}, count);
    const auto end = std::clamp(m_ledgerWindow.rangeEnd(), start, count);
    std::vector<CollectionPricingLedgerRow> rows;
    rows.reserve(static_cast<std::size_t>(end - start));
    for (auto index = start; index < end; ++index) {
        rows.push_back(m_ledgerIndex.rows()[positions[static_cast<std::size_t>(index)]]);
    }
    return rows;
}

std::optional<Decimal> PricingPageViewModel::visibleResultsValue() const
{
    if (m_tab == PricingPageTab::missing || !isSearchActive()) {
        return std::nullopt;
    }
    return CollectionPricingLedgerBuilder::visibleValue(ledgerPageRows());
}

std::optional<PricingPageEmptyKind> PricingPageViewModel::emptyKind() const
{
    const std::int64_t rows = m_tab == PricingPageTab::missing ? m_missingPage.totalCount : matchingLedgerCount();
    if (rows != 0) {
        return std::nullopt;
    }
    if (isFilterActive()) {
        switch (m_filters.status) {
        case PricingStatusFilter::failed:
            return PricingPageEmptyKind::failedOnly;
        case PricingStatusFilter::unavailable:
            return PricingPageEmptyKind::unavailableOnly;
        default:
            return PricingPageEmptyKind::noFilterMatches;
        }
    }
    const auto& summary = m_ledger.summary;
    switch (m_tab) {
    case PricingPageTab::missing:
        return PricingPageEmptyKind::noMissingCatalogPrices;
    case PricingPageTab::priced:
        if (summary.ownedItemCount == 0) {
            return PricingPageEmptyKind::noCollection;
        }
        return summary.pricedItemCount != 0 ? PricingPageEmptyKind::noFilterMatches : PricingPageEmptyKind::noPricing;
    case PricingPageTab::all:
        if (summary.ownedItemCount == 0) {
            return PricingPageEmptyKind::noCollection;
        }
        if (summary.pricedItemCount == 0) {
            return summary.missingItemCount == 0 ? PricingPageEmptyKind::noPricing
                                                 : PricingPageEmptyKind::noFilterMatches;
        }
        return summary.missingItemCount == 0 ? PricingPageEmptyKind::noMissingCollectionPrices
                                             : PricingPageEmptyKind::noFilterMatches;
    }
    return PricingPageEmptyKind::noFilterMatches;
}

std::vector<std::string> PricingPageViewModel::availableSetNames() const
{
    if (m_tab == PricingPageTab::missing) {
        return PricingPageQuery::uniqueSorted(m_missingPage.setNames);
    }
    const std::vector<CollectionPricingLedgerRow> tabRows(
        m_ledgerIndex.rows().begin(), m_ledgerIndex.rows().begin() + static_cast<std::ptrdiff_t>(tabRowCount()));
    return PricingPageQuery::setNames(tabRows, {}, m_tab);
}

std::vector<std::string> PricingPageViewModel::availableSeriesNames() const
{
    if (m_tab == PricingPageTab::missing) {
        return PricingPageQuery::uniqueSorted(m_missingPage.seriesNames);
    }
    const std::vector<CollectionPricingLedgerRow> tabRows(
        m_ledgerIndex.rows().begin(), m_ledgerIndex.rows().begin() + static_cast<std::ptrdiff_t>(tabRowCount()));
    return PricingPageQuery::seriesNames(tabRows, {}, m_tab);
}

std::vector<std::string> PricingPageViewModel::availableVariantNames() const
{
    if (m_tab == PricingPageTab::missing) {
        return PricingPageQuery::uniqueSorted(m_missingPage.variantNames);
    }
    const std::vector<CollectionPricingLedgerRow> tabRows(
        m_ledgerIndex.rows().begin(), m_ledgerIndex.rows().begin() + static_cast<std::ptrdiff_t>(tabRowCount()));
    return PricingPageQuery::variantNames(tabRows, {}, m_tab);
}

bool PricingPageViewModel::showsBuildBanner() const
{
    const auto status = m_catalogBuildSnapshot.record.status;
    return m_showBuildDetails || status == CatalogPriceBuildStatus::running ||
           status == CatalogPriceBuildStatus::paused;
}

std::vector<MissingCatalogPriceRow> PricingPageViewModel::displayedMissingRows() const
{
    std::vector<MissingCatalogPriceRow> rows = m_missingPage.rows;
    for (auto& row : rows) {
        if (m_refreshingRowIDs.contains(missingCatalogPriceRowID(row))) {
            row.status = MissingPriceRowStatus::refreshing;
        }
    }
    return rows;
}

CatalogMissingPriceQuery PricingPageViewModel::missingQuery() const
{
    CatalogMissingPriceQuery query;
    query.sort = m_missingSort;
    query.filter = missingStatusFilter(m_filters.status);
    query.limit = m_missingWindow.pageSize;
    // The total of the previous load bounds the offset, so the first load always starts at the first row.
    query.offset = std::min(m_missingWindow.pageSize * m_missingWindow.pageIndex, m_missingWindow.totalCount);
    query.now = m_dependencies.now();
    query.search = m_searchText;
    query.setName = m_filters.setName;
    query.seriesName = m_filters.seriesName;
    query.variantName = m_filters.variantName;
    return query;
}

// ---- Loading and paging ----

QCoro::Task<void> PricingPageViewModel::load(bool showsLoading)
{
    const QPointer<PricingPageViewModel> self(this);
    const bool ownsIndicator = showsLoading && m_ledger.summary.ownedItemCount <= 0 && m_missingPage.rows.empty();
    if (ownsIndicator) {
        setIsLoading(true);
    }
    const std::int64_t generation = ++m_ledgerGeneration;
    const auto repository = m_dependencies.repository;
    // The data may have changed: the name lists are read again.
    m_namesFilter.reset();

    std::int64_t pageSize = defaultPageSize;
    try {
        auto reading = onWorker([repository] { return repository->itemsPerPage(); });
        pageSize = offeredPageSize(co_await reading);
    } catch (...) {
        // The default size.
    }
    if (!self) {
        co_return;
    }
    PageWindow ledgerWindow = m_ledgerWindow;
    ledgerWindow.setPageSize(pageSize);
    setLedgerWindow(ledgerWindow);
    PageWindow missingWindow = m_missingWindow;
    missingWindow.setPageSize(pageSize);
    setMissingWindow(missingWindow);

    std::optional<CollectionPricingLedger> ledger;
    try {
        auto reading = onWorker([repository] { return repository->collectionPricingLedger(); });
        ledger = co_await reading;
    } catch (...) {
        // Dropped: the previous ledger stays.
    }
    if (!self) {
        co_return;
    }
    const bool current = generation == m_ledgerGeneration;
    if (current && ledger) {
        setLedger(std::move(*ledger));
    } else if (current && ownsIndicator) {
        setLedger(emptyPricingLedger());
    }
    if (m_sortOrder.empty()) {
        setSortOrder(defaultLedgerOrder());
    }

    co_await loadMissing();
    if (!self) {
        co_return;
    }
    if (m_dependencies.priceBuild) {
        // Read again, not the build's last look: the catalog counts then agree with the missing list just read,
        // also after an install or prices stored elsewhere.
        auto reading = onWorker([build = m_dependencies.priceBuild] { return build->refreshedSnapshot(); });
        auto snapshot = co_await reading;
        if (!self) {
            co_return;
        }
        if (generation == m_ledgerGeneration) {
            setCatalogBuildSnapshot(std::move(snapshot));
        }
    }
    syncWindows(false);
    if (ownsIndicator) {
        setIsLoading(false);
    }
}

QCoro::Task<void> PricingPageViewModel::loadMissing()
{
    const QPointer<PricingPageViewModel> self(this);
    const std::int64_t generation = ++m_missingLoadGeneration;
    CatalogMissingPriceQuery query = missingQuery();
    query.includesNames = m_namesFilter != query.filter;
    const auto repository = m_dependencies.repository;
    std::optional<CatalogMissingPricePage> page;
    try {
        auto reading = onWorker([repository, query] { return repository->missingCatalogPrices(query); });
        page = co_await reading;
    } catch (...) {
        // Shown as an empty page; the next load tries again.
    }
    if (!self || generation != m_missingLoadGeneration) {
        co_return;
    }
    if (!page) {
        m_namesFilter.reset();
    } else if (query.includesNames) {
        m_namesFilter = query.filter;
    } else {
        page->setNames = m_missingPage.setNames;
        page->seriesNames = m_missingPage.seriesNames;
        page->variantNames = m_missingPage.variantNames;
    }
    setMissingPage(page ? std::move(*page) : CatalogMissingPricePage{});
    syncWindows(false);
}

QCoro::Task<void> PricingPageViewModel::reloadMissing(bool reset)
{
    if (reset) {
        PageWindow missingWindow = m_missingWindow;
        missingWindow.pageIndex = 0;
        setMissingWindow(missingWindow);
        PageWindow ledgerWindow = m_ledgerWindow;
        ledgerWindow.pageIndex = 0;
        setLedgerWindow(ledgerWindow);
    }
    co_await loadMissing();
}

void PricingPageViewModel::syncWindows(bool reset)
{
    PageWindow ledgerWindow = m_ledgerWindow;
    PageWindow missingWindow = m_missingWindow;
    if (reset) {
        ledgerWindow.pageIndex = 0;
        missingWindow.pageIndex = 0;
    }
    ledgerWindow.updateTotalCount(matchingLedgerCount());
    missingWindow.updateTotalCount(m_missingPage.totalCount);
    setLedgerWindow(ledgerWindow);
    setMissingWindow(missingWindow);
}

QCoro::Task<void> PricingPageViewModel::persistPageSize(std::int64_t size)
{
    const QPointer<PricingPageViewModel> self(this);
    PageWindow ledgerWindow = m_ledgerWindow;
    ledgerWindow.setPageSize(size);
    setLedgerWindow(ledgerWindow);
    PageWindow missingWindow = m_missingWindow;
    missingWindow.setPageSize(size);
    setMissingWindow(missingWindow);
    const auto repository = m_dependencies.repository;
    try {
        auto storing = onWorker([repository, size] { repository->persistPageSize(size); });
        co_await storing;
    } catch (...) {
        // Storing the preference handles its own failures; the size applies to the tables in any case.
    }
    if (!self) {
        co_return;
    }
    co_await loadMissing();
    if (self) {
        syncWindows(false);
    }
}

void PricingPageViewModel::reloadAfterExternalChange()
{
    const QPointer<PricingPageViewModel> self(this);
    m_externalReload->request([self]() -> QCoro::Task<void> {
        if (self) {
            QCoro::Task<void> loading = self->load(false);
            co_await loading;
        }
    });
}

// ---- Sorting and jumps ----

namespace {

std::vector<PricingLedgerSortDescriptor> toggledLedgerOrder(const std::vector<PricingLedgerSortDescriptor>& order,
                                                            PricingLedgerSortField field)
{
    const bool ascendingOnField = !order.empty() && order.front().field == field && order.front().ascending;
    return {{field, !ascendingOnField}};
}

} // namespace

void PricingPageViewModel::toggleLedgerTitleSort()
{
    setSortOrder(toggledLedgerOrder(m_sortOrder, PricingLedgerSortField::title));
}

void PricingPageViewModel::toggleLedgerSetSort()
{
    setSortOrder(toggledLedgerOrder(m_sortOrder, PricingLedgerSortField::setName));
}

void PricingPageViewModel::sortMissingByTitle(bool ascending)
{
    setMissingSortOrder({{MissingPriceSortField::title, ascending}});
}

void PricingPageViewModel::sortMissingBySet(bool ascending)
{
    setMissingSortOrder({{MissingPriceSortField::setName, ascending}});
}

void PricingPageViewModel::toggleMissingTitleSort()
{
    const bool ascendingOnTitle = !m_missingSortOrder.empty() &&
                                  m_missingSortOrder.front().field == MissingPriceSortField::title &&
                                  m_missingSortOrder.front().ascending;
    sortMissingByTitle(!ascendingOnTitle);
}

void PricingPageViewModel::toggleMissingSetSort()
{
    const bool ascendingOnSet = !m_missingSortOrder.empty() &&
                                m_missingSortOrder.front().field == MissingPriceSortField::setName &&
                                m_missingSortOrder.front().ascending;
    sortMissingBySet(!ascendingOnSet);
}

QCoro::Task<void> PricingPageViewModel::applyMissingTableSort()
{
    if (!m_missingSortOrder.empty()) {
        const auto& first = m_missingSortOrder.front();
        if (first.field == MissingPriceSortField::setName) {
            setMissingSort(first.ascending ? CatalogMissingPriceSort::setAscending
                                           : CatalogMissingPriceSort::setDescending);
        } else {
            setMissingSort(first.ascending ? CatalogMissingPriceSort::titleAscending
                                           : CatalogMissingPriceSort::titleDescending);
        }
    }
    co_await reloadMissing(true);
}

void PricingPageViewModel::clearFilters()
{
    setSearchText({});
    setFilters({});
    detached(reloadMissing(true), "reload the missing prices");
}

void PricingPageViewModel::showPriced()
{
    setTab(PricingPageTab::priced);
    PricingPageFilters filters = m_filters;
    filters.status = PricingStatusFilter::all;
    setFilters(filters);
}

void PricingPageViewModel::showCollectionMissing()
{
    setTab(PricingPageTab::all);
    PricingPageFilters filters = m_filters;
    filters.status = PricingStatusFilter::missing;
    setFilters(filters);
}

void PricingPageViewModel::showCatalogMissing()
{
    setTab(PricingPageTab::missing);
    if (m_filters.status == PricingStatusFilter::priced) {
        PricingPageFilters filters = m_filters;
        filters.status = PricingStatusFilter::all;
        setFilters(filters);
    }
    detached(reloadMissing(true), "reload the missing prices");
}

void PricingPageViewModel::showFailed()
{
    setTab(PricingPageTab::missing);
    PricingPageFilters filters = m_filters;
    filters.status = PricingStatusFilter::failed;
    setFilters(filters);
    detached(reloadMissing(true), "reload the missing prices");
}

void PricingPageViewModel::showUnavailable()
{
    setTab(PricingPageTab::missing);
    PricingPageFilters filters = m_filters;
    filters.status = PricingStatusFilter::unavailable;
    setFilters(filters);
    detached(reloadMissing(true), "reload the missing prices");
}

} // namespace tessavane

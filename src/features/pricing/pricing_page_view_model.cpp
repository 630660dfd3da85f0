/*
 * Holds the state of the pricing page and coordinates the parts that make it up: the scope, the
 * ledger, the missing list, the build monitor and the row refreshes. load is the full pass,
 * reading page size, ledger, missing prices and build snapshot in turn, while reloadLedger and
 * loadMissing renew one part. Reads run on a worker, and their results are applied only if the
 * model still exists. m_ledgerGeneration decides which of several overlapping ledger reads may
 * write. After new data, syncWindows brings both page windows in line with the row counts.
 */
#include "features/pricing/pricing_page_view_model.h"

#include "features/collection/presentation_reload_gate.h"
#include "features/pricing/pricing_page_reloading.h"
#include "models/pricing/pricing_page_query.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/pricing/pricing_page_repository.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

// A page size that isn't among the offered options becomes the default, so a stored value that is
// no longer offered can't reach the windows.
std::int64_t offeredPageSize(std::int64_t size)
{
    const auto& options = PageWindow::pageSizeOptions;
    return std::find(options.begin(), options.end(), size) != options.end() ? size : PageWindow::defaultPageSize;
}

} // namespace

// Lets the build monitor and the row refreshes ask for reloads through an interface without
// knowing the model. As a nested class it can reach the model's private members. It keeps a plain
// reference, which holds because the model owns it.
class PricingPageViewModel::Reloads final : public PricingPageReloading {
public:
    explicit Reloads(PricingPageViewModel& model)
        : m_model(model)
    {
    }

    QCoro::Task<void> load(bool showsLoading) override { return m_model.load(showsLoading); }
    QCoro::Task<void> reloadMissingWithNames() override
    {
        // Forgetting comes before the load, which then has to read the name lists again along with
        // the rows.
        m_model.m_missing->forgetNameLists();
        return m_model.loadMissing();
    }
    QCoro::Task<void> reloadLedger() override { return m_model.reloadLedger(); }

private:
    PricingPageViewModel& m_model;
};

// Several parts are built from others: the ledger and the missing list need the scope, the monitor
// needs the reloads, and the refreshes need the ledger, the monitor and the reloads. Members are
// initialized in the order the class declares them, not in the order of this list, so the
// declarations must keep that order. The parameter is moved away first, which is why the later
// entries read m_dependencies.
PricingPageViewModel::PricingPageViewModel(PricingPageTab tab, PricingPageDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_scope(std::make_unique<PricingPageScope>(tab))
    , m_ledger(std::make_unique<PricingLedgerListing>(*m_scope))
    , m_missing(std::make_unique<PricingMissingPriceList>(
          *m_scope,
          PricingMissingPriceList::Services{.repository = m_dependencies.repository, .now = m_dependencies.now}))
    , m_reloads(std::make_unique<Reloads>(*this))
    , m_monitor(std::make_unique<PricingBuildMonitor>(
          PricingBuildMonitor::Services{.priceBuild = m_dependencies.priceBuild,
                                        .collectionRefresh = m_dependencies.collectionRefresh},
          *m_reloads))
    , m_refreshes(std::make_unique<PricingPageRefreshes>(
          PricingPageRefreshes::Services{.collectionRefresh = m_dependencies.collectionRefresh,
                                         .coordinator = m_dependencies.coordinator,
                                         .priceBuild = m_dependencies.priceBuild},
          *m_ledger, *m_monitor, *m_reloads))
    , m_externalReload(new PresentationReloadGate(this))
{
}

PricingPageViewModel::~PricingPageViewModel() = default;

// ---- State ----

void PricingPageViewModel::setIsLoading(bool loading)
{
    assignProperty(this, m_isLoading, loading, &PricingPageViewModel::isLoadingChanged);
}

void PricingPageViewModel::setOpenedOwnedID(std::optional<CollectionItemID> id)
{
    assignProperty(this, m_openedOwnedID, std::move(id), &PricingPageViewModel::openedOwnedIDChanged);
}

void PricingPageViewModel::setOpenedCardID(std::optional<CardID> id)
{
    assignProperty(this, m_openedCardID, std::move(id), &PricingPageViewModel::openedCardIDChanged);
}

std::int64_t PricingPageViewModel::externalReloadRuns() const
{
    return m_externalReload->runCount();
}

bool PricingPageViewModel::isExternalReloadActive() const
{
    return m_externalReload->isActive();
}

// ---- Derived across the parts ----

PricingPageMetrics PricingPageViewModel::metrics() const
{
    // Collection counts, value and currency come from the ledger's summary; catalog counts and the
    // time of the last update come from the build snapshot. The two are renewed separately, so
    // after reloadLedger alone the collection figures can be newer than the catalog ones.
    const auto& summary = m_ledger->ledger().summary;
    const auto& coverage = m_monitor->catalogBuildSnapshot().coverage;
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

// Says why the current tab has no rows, or gives nothing if it has some. An active filter is
// blamed first, and only then the collection's summary. On the all tab, 0 owned items give
// noCollection; 5 owned with 0 priced and 0 missing give noPricing; 5 owned with 5 priced and 0
// missing give noMissingCollectionPrices.
std::optional<PricingPageEmptyKind> PricingPageViewModel::emptyKind() const
{
    const PricingPageTab tab = m_scope->tab();
    const std::int64_t rows = tab == PricingPageTab::missing ? m_missing->page().totalCount : m_ledger->matchingCount();
    if (rows != 0) {
        return std::nullopt;
    }
    if (m_scope->isFilterActive()) {
        // The failed and unavailable filters get texts of their own, because finding nothing there
        // is no sign of a filter set too narrowly.
        switch (m_scope->filters().status) {
        case PricingStatusFilter::failed:
            return PricingPageEmptyKind::failedOnly;
        case PricingStatusFilter::unavailable:
            return PricingPageEmptyKind::unavailableOnly;
        default:
            return PricingPageEmptyKind::noFilterMatches;
        }
    }
    const auto& summary = m_ledger->ledger().summary;
    switch (tab) {
    case PricingPageTab::missing:
        return PricingPageEmptyKind::noMissingCatalogPrices;
    case PricingPageTab::priced:
        if (summary.ownedItemCount == 0) {
            return PricingPageEmptyKind::noCollection;
        }
        // If something is priced and still no row matches, prices can't be what is lacking, so the
        // filter text is used.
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

// The missing tab takes its names from the loaded page result; the other tabs derive them from the
// ledger's rows. The series and variant lists work the same way.
std::vector<std::string> PricingPageViewModel::availableSetNames() const
{
    if (m_scope->tab() == PricingPageTab::missing) {
        return PricingPageQuery::uniqueSorted(m_missing->page().setNames);
    }
    return PricingPageQuery::setNames(m_ledger->tabRows(), {}, m_scope->tab());
}

std::vector<std::string> PricingPageViewModel::availableSeriesNames() const
{
    if (m_scope->tab() == PricingPageTab::missing) {
        return PricingPageQuery::uniqueSorted(m_missing->page().seriesNames);
    }
    return PricingPageQuery::seriesNames(m_ledger->tabRows(), {}, m_scope->tab());
}

std::vector<std::string> PricingPageViewModel::availableVariantNames() const
{
    if (m_scope->tab() == PricingPageTab::missing) {
        return PricingPageQuery::uniqueSorted(m_missing->page().variantNames);
    }
    return PricingPageQuery::variantNames(m_ledger->tabRows(), {}, m_scope->tab());
}

std::vector<MissingCatalogPriceRow> PricingPageViewModel::displayedMissingRows() const
{
    return m_missing->displayedRows(m_refreshes->refreshingRowIDs());
}

// ---- Loading and paging ----

QCoro::Task<std::optional<CollectionPricingLedger>> PricingPageViewModel::readLedger()
{
    // The worker gets its own copy of the handle and never touches the model, which may be
    // destroyed during the read.
    const auto repository = m_dependencies.repository;
    try {
        auto reading = onWorker([repository] { return repository->collectionPricingLedger(); });
        co_return co_await reading;
    } catch (...) {
        // Dropped: the ledger held stays.
    }
    // An empty result stands for a failed read, so callers can tell it from a collection without
    // items.
    co_return std::nullopt;
}

// Both lists share one page size. Each window is changed as a copy and written back whole, so the
// setter sees the complete change.
void PricingPageViewModel::applyPageSize(std::int64_t size)
{
    PageWindow ledgerWindow = m_ledger->pageWindow();
    ledgerWindow.setPageSize(size);
    m_ledger->setPageWindow(ledgerWindow);
    PageWindow missingWindow = m_missing->pageWindow();
    missingWindow.setPageSize(size);
    m_missing->setPageWindow(missingWindow);
}

QCoro::Task<void> PricingPageViewModel::load(bool showsLoading)
{
    const QPointer<PricingPageViewModel> self(this);
    // The indicator is only for a page with nothing to show yet. With 12 owned items already
    // loaded, even load(true) reloads without it. The answer is kept because the load that raised
    // the indicator is also the one to lower it.
    const bool ownsIndicator =
        showsLoading && m_ledger->ledger().summary.ownedItemCount <= 0 && m_missing->page().rows.empty();
    if (ownsIndicator) {
        setIsLoading(true);
    }
    // Takes a number for this pass. If this load holds 4 and reloadLedger starts meanwhile and
    // makes it 5, the ledger read here is dropped on return, since 4 is no longer the newest.
    const std::int64_t generation = ++m_ledgerGeneration;
    const auto repository = m_dependencies.repository;
    // The data may have changed: the name lists are read again.
    m_missing->forgetNameLists();

    std::int64_t pageSize = defaultPageSize;
    try {
        auto reading = onWorker([repository] { return repository->itemsPerPage(); });
        pageSize = offeredPageSize(co_await reading);
    } catch (...) {
        // The default size.
    }
    // The model may be destroyed at any await, so self is tested before the next use of a member,
    // the generation included.
    if (!self) {
        co_return;
    }
    applyPageSize(pageSize);

    std::optional<CollectionPricingLedger> ledger = co_await readLedger();
    if (!self) {
        co_return;
    }
    const bool current = generation == m_ledgerGeneration;
    // After a failed read, a page that already had data keeps it. A first load puts in the empty
    // ledger instead.
    if (current && ledger) {
        m_ledger->setLedger(std::move(*ledger));
    } else if (current && ownsIndicator) {
        m_ledger->setLedger(emptyPricingLedger());
    }
    m_ledger->ensureSortOrder();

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
        // A load that has been overtaken leaves the snapshot alone too, so older catalog counts
        // don't replace newer ones.
        if (generation == m_ledgerGeneration) {
            m_monitor->setCatalogBuildSnapshot(std::move(snapshot));
        }
    }
    // Runs even if nothing was replaced, so both totals match whatever rows are now held.
    syncWindows(false);
    if (ownsIndicator) {
        setIsLoading(false);
    }
}

QCoro::Task<void> PricingPageViewModel::reloadLedger()
{
    const QPointer<PricingPageViewModel> self(this);
    // Shares the counter with load, so a ledger read still under way there is given up in favour
    // of this one. If this read then fails, the ledger already held stays.
    const std::int64_t generation = ++m_ledgerGeneration;
    // A failed read waits for the next change of status.
    std::optional<CollectionPricingLedger> ledger = co_await readLedger();
    if (self && ledger && generation == m_ledgerGeneration) {
        m_ledger->setLedger(std::move(*ledger));
        syncWindows(false);
    }
}

QCoro::Task<void> PricingPageViewModel::loadMissing()
{
    const QPointer<PricingPageViewModel> self(this);
    const bool written = co_await m_missing->load();
    // The windows are touched only if the list reports that it wrote a result.
    if (self && written) {
        syncWindows(false);
    }
}

// With reset, both lists go to their first page before the read, so the missing prices are asked
// for from page index 0 and not from a page the new filter may no longer have.
QCoro::Task<void> PricingPageViewModel::reloadMissing(bool reset)
{
    if (reset) {
        PageWindow missingWindow = m_missing->pageWindow();
        missingWindow.pageIndex = 0;
        m_missing->setPageWindow(missingWindow);
        PageWindow ledgerWindow = m_ledger->pageWindow();
        ledgerWindow.pageIndex = 0;
        m_ledger->setPageWindow(ledgerWindow);
    }
    co_await loadMissing();
}

// Brings the totals of both windows up to date and, with reset, returns both to the first page.
// Index and total are changed on a copy and written together, so no listener sees the new total
// with the old index.
void PricingPageViewModel::syncWindows(bool reset)
{
    PageWindow ledgerWindow = m_ledger->pageWindow();
    PageWindow missingWindow = m_missing->pageWindow();
    if (reset) {
        ledgerWindow.pageIndex = 0;
        missingWindow.pageIndex = 0;
    }
    ledgerWindow.updateTotalCount(m_ledger->matchingCount());
    missingWindow.updateTotalCount(m_missing->page().totalCount);
    m_ledger->setPageWindow(ledgerWindow);
    m_missing->setPageWindow(missingWindow);
}

QCoro::Task<void> PricingPageViewModel::persistPageSize(std::int64_t size)
{
    const QPointer<PricingPageViewModel> self(this);
    // Applied before it is stored, so the tables change at once and don't wait for the worker.
    applyPageSize(size);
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
    // The missing list holds just the rows of its page, so another size needs another read. The
    // ledger can cut its new page from the rows it has.
    co_await loadMissing();
    if (self) {
        syncWindows(false);
    }
}

// Hands a quiet load to the gate, which decides when it runs. The request may therefore run later
// than this call, so it holds the model weakly.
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

void PricingPageViewModel::setMissingSortOrder(std::vector<MissingPriceSortDescriptor> order)
{
    m_missing->setSortOrder(std::move(order));
    // Also after an unchanged order: a click on the sorted column asks for its first page again.
    detached(reloadMissing(true), "sort the missing prices");
}

void PricingPageViewModel::toggleMissingSort(MissingPriceSortField field)
{
    setMissingSortOrder(m_missing->toggledSortOrder(field));
}

void PricingPageViewModel::clearFilters()
{
    // Text and filters are both emptied before the reload is started, so it reads with neither of
    // them.
    m_scope->setSearchText({});
    m_scope->setFilters({});
    detached(reloadMissing(true), "reload the missing prices");
}

// The tab is set before the status, so the filter lands on the tab it is meant for. This jump
// stays with the collection, so it starts no read of the missing prices itself.
void PricingPageViewModel::showPriced()
{
    m_scope->setTab(PricingPageTab::priced);
    m_scope->setStatusFilter(PricingStatusFilter::all);
}

void PricingPageViewModel::showCollectionMissing()
{
    // The missing tab lists the catalog, so the collection's own gaps are shown on the all tab
    // with the missing status.
    m_scope->setTab(PricingPageTab::all);
    m_scope->setStatusFilter(PricingStatusFilter::missing);
}

void PricingPageViewModel::showCatalogMissing()
{
    const PricingStatusFilter status = m_scope->filters().status;
    // Keeps the status already chosen, so failed stays failed. Only priced is turned into all,
    // because a list of missing prices has no priced cards to show.
    showMissingWithStatus(status == PricingStatusFilter::priced ? PricingStatusFilter::all : status);
}

void PricingPageViewModel::showFailed()
{
    showMissingWithStatus(PricingStatusFilter::failed);
}

void PricingPageViewModel::showUnavailable()
{
    showMissingWithStatus(PricingStatusFilter::unavailable);
}

// The common end of the three catalog jumps. The explicit reload also covers a jump to the tab and
// status already set, where the setters have nothing to change.
void PricingPageViewModel::showMissingWithStatus(PricingStatusFilter status)
{
    m_scope->setTab(PricingPageTab::missing);
    m_scope->setStatusFilter(status);
    detached(reloadMissing(true), "reload the missing prices");
}

} // namespace tessavane

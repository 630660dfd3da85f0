#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/catalog_missing_price_page.h"
#include "models/pricing/catalog_missing_price_query.h"
#include "models/pricing/catalog_missing_price_sort.h"
#include "models/pricing/catalog_price_build_snapshot.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/pricing_ledger_index.h"
#include "models/pricing/pricing_page_filters.h"
#include "models/pricing/pricing_refresh_progress.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QTimer;

namespace tessavane {

class CatalogPriceBuildControls;
class CollectionMissingPriceRefreshing;
class PresentationReloadGate;
class PricingPageRepository;
class PricingRequestCoordinator;

// What the pricing page reaches: its reads, the catalog price build, the collection's missing-price refresh and the
// per-card price requests.
struct PricingPageDependencies {
    std::shared_ptr<PricingPageRepository> repository;
    std::shared_ptr<CatalogPriceBuildControls> priceBuild;
    std::shared_ptr<CollectionMissingPriceRefreshing> collectionRefresh;
    std::shared_ptr<PricingRequestCoordinator> coordinator;
    // The "now" of the missing-price query.
    std::function<Timestamp()> now = [] { return Timestamp(std::chrono::system_clock::now()); };
};

// The columns the missing-price table's header can sort; the database sorts only by title or set.
enum class MissingPriceSortField {
    title,
    setName,
    other,
};

struct MissingPriceSortDescriptor {
    MissingPriceSortField field = MissingPriceSortField::title;
    bool ascending = true;

    friend bool operator==(const MissingPriceSortDescriptor&, const MissingPriceSortDescriptor&) = default;
};

// The state behind the pricing page: the collection's priced ledger (filtered, sorted and paged in memory), one
// database page of catalog targets without a usable price, the catalog price build and the collection refresh, the
// filters, search, sorts and page windows. Reads run on worker threads and never fail towards the page: a failed
// read shows as empty data. The missing page and full loads each carry a generation, so only the last one started
// writes. Every property notifies only a real change of its value. Main thread only.
class PricingPageViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t defaultPageSize = PageWindow::defaultPageSize;
    static constexpr std::chrono::milliseconds monitorInterval{1000};

    PricingPageViewModel(PricingPageTab tab, PricingPageDependencies dependencies, QObject* parent = nullptr);
    ~PricingPageViewModel() override;

    const PricingPageDependencies& dependencies() const { return m_dependencies; }

    // ---- State ----
    PricingPageTab tab() const { return m_tab; }
    void setTab(PricingPageTab tab);
    const CollectionPricingLedger& ledger() const { return m_ledger; }
    const std::string& searchText() const { return m_searchText; }
    void setSearchText(std::string text);
    const PricingPageFilters& filters() const { return m_filters; }
    void setFilters(PricingPageFilters filters);
    const std::vector<PricingLedgerSortDescriptor>& sortOrder() const { return m_sortOrder; }
    void setSortOrder(std::vector<PricingLedgerSortDescriptor> order);
    CatalogMissingPriceSort missingSort() const { return m_missingSort; }
    const std::vector<MissingPriceSortDescriptor>& missingSortOrder() const { return m_missingSortOrder; }
    // Also applies it: the database sorts and the table goes back to its first page.
    void setMissingSortOrder(std::vector<MissingPriceSortDescriptor> order);
    const CatalogMissingPricePage& missingPage() const { return m_missingPage; }
    const PageWindow& ledgerWindow() const { return m_ledgerWindow; }
    void setLedgerWindow(const PageWindow& window);
    const PageWindow& missingWindow() const { return m_missingWindow; }
    void setMissingWindow(const PageWindow& window);
    bool isLoading() const { return m_isLoading; }
    const CatalogPriceBuildSnapshot& catalogBuildSnapshot() const { return m_catalogBuildSnapshot; }
    void setCatalogBuildSnapshot(CatalogPriceBuildSnapshot snapshot);
    const PricingRefreshProgress& collectionRefreshProgress() const { return m_collectionRefreshProgress; }
    const std::optional<std::string>& missingRefreshSummary() const { return m_missingRefreshSummary; }
    const std::set<std::string>& refreshingRowIDs() const { return m_refreshingRowIDs; }
    bool showBuildDetails() const { return m_showBuildDetails; }
    void setShowBuildDetails(bool show);
    const std::optional<CollectionItemID>& openedOwnedID() const { return m_openedOwnedID; }
    void setOpenedOwnedID(std::optional<CollectionItemID> id);
    const std::optional<CardID>& openedCardID() const { return m_openedCardID; }
    void setOpenedCardID(std::optional<CardID> id);
    std::int64_t missingLoadGeneration() const { return m_missingLoadGeneration; }
    // Reloads the external-change gate has started; diagnostics and tests.
    std::int64_t externalReloadRuns() const;
    bool isExternalReloadActive() const;

    // ---- Derived ----
    PricingPageMetrics metrics() const;
    bool isSearchActive() const;
    bool isFilterActive() const;
    // The ledger rows of the tab after search, filters and sort; the missing tab has none.
    std::vector<CollectionPricingLedgerRow> matchingLedgerRows() const;
    std::int64_t matchingLedgerCount() const;
    // The rows of the ledger window's page.
    std::vector<CollectionPricingLedgerRow> ledgerPageRows() const;
    // The value of the ledger page's rows while a search is active, off the missing tab.
    std::optional<Decimal> visibleResultsValue() const;
    std::optional<PricingPageEmptyKind> emptyKind() const;
    std::vector<std::string> availableSetNames() const;
    std::vector<std::string> availableSeriesNames() const;
    std::vector<std::string> availableVariantNames() const;
    // The details toggle is on, or the build runs or is paused.
    bool showsBuildBanner() const;
    // The missing page's rows, those with a refresh in flight marked refreshing.
    std::vector<MissingCatalogPriceRow> displayedMissingRows() const;
    // The query loadMissing() would send now.
    CatalogMissingPriceQuery missingQuery() const;

    // ---- Loading and paging ----
    QCoro::Task<void> load(bool showsLoading);
    QCoro::Task<void> loadMissing();
    QCoro::Task<void> reloadMissing(bool reset);
    void syncWindows(bool reset);
    QCoro::Task<void> persistPageSize(std::int64_t size);
    // A quiet full load through the gate: one at a time, a burst meanwhile costs one more.
    void reloadAfterExternalChange();

    // ---- Sorting and jumps ----
    void toggleLedgerTitleSort();
    void toggleLedgerSetSort();
    void sortMissingByTitle(bool ascending);
    void sortMissingBySet(bool ascending);
    void toggleMissingTitleSort();
    void toggleMissingSetSort();
    QCoro::Task<void> applyMissingTableSort();
    void clearFilters();
    void showPriced();
    void showCollectionMissing();
    void showCatalogMissing();
    void showFailed();
    void showUnavailable();
    void openOwned(const CollectionItemID& id) { setOpenedOwnedID(id); }
    void openCard(const CardID& id) { setOpenedCardID(id); }

    // ---- Refreshes and the build monitor (pricing_page_view_model_refreshes.cpp) ----
    // The owned items without a usable price; then the result line. Never fails.
    QCoro::Task<void> refreshMissingPrices();
    // One row's card, then a reload; rethrows the request's failure. A second call for a row in flight returns.
    QCoro::Task<void> refreshCollectionRow(CollectionPricingLedgerRow row);
    QCoro::Task<void> refreshRow(MissingCatalogPriceRow row);
    // One pass of the build monitor: the build's snapshot and the refresh's progress, with the reloads their
    // changes call for.
    QCoro::Task<void> monitorPass();
    // The monitor's passes once a second, starting from the current values; for as long as the page is shown.
    void startBuildMonitor();
    void stopBuildMonitor();

signals:
    void tabChanged();
    void ledgerChanged();
    void searchTextChanged();
    void filtersChanged();
    void sortOrderChanged();
    void missingSortChanged();
    void missingSortOrderChanged();
    void missingPageChanged();
    void ledgerWindowChanged();
    void missingWindowChanged();
    void isLoadingChanged();
    void catalogBuildSnapshotChanged();
    void collectionRefreshProgressChanged();
    void missingRefreshSummaryChanged();
    void refreshingRowIDsChanged();
    void showBuildDetailsChanged();
    void openedOwnedIDChanged();
    void openedCardIDChanged();

private:
    struct MonitorBaseline {
        std::int64_t completedCount = 0;
        CatalogPriceBuildStatus status = CatalogPriceBuildStatus::idle;
        PricingRefreshProgress progress;
    };

    void setLedger(CollectionPricingLedger ledger);
    void setMissingSort(CatalogMissingPriceSort sort);
    void setMissingPage(CatalogMissingPricePage page);
    void setIsLoading(bool loading);
    void setCollectionRefreshProgress(PricingRefreshProgress progress);
    void setMissingRefreshSummary(std::optional<std::string> summary);
    void setRowRefreshing(const std::string& key, bool refreshing);
    // The ledger rows the tab lists, in the index: the priced ones, or all of them.
    std::size_t tabRowCount() const;
    const std::vector<std::size_t>& matchingPositions() const;
    void invalidateMatching();
    QCoro::Task<void> refreshCard(std::string key, CardID cardID, std::optional<CardVariantID> variantID,
                                  bool reloadsMissingFirst);
    MonitorBaseline currentBaseline() const;

    PricingPageDependencies m_dependencies;

    PricingPageTab m_tab;
    CollectionPricingLedger m_ledger;
    PricingLedgerIndex m_ledgerIndex;
    std::string m_searchText;
    PricingPageFilters m_filters;
    std::vector<PricingLedgerSortDescriptor> m_sortOrder;
    CatalogMissingPriceSort m_missingSort = CatalogMissingPriceSort::titleAscending;
    std::vector<MissingPriceSortDescriptor> m_missingSortOrder{MissingPriceSortDescriptor{}};
    CatalogMissingPricePage m_missingPage;
    PageWindow m_ledgerWindow;
    PageWindow m_missingWindow;
    bool m_isLoading = false;
    CatalogPriceBuildSnapshot m_catalogBuildSnapshot = CatalogPriceBuildSnapshot::idle();
    PricingRefreshProgress m_collectionRefreshProgress;
    std::optional<std::string> m_missingRefreshSummary;
    std::set<std::string> m_refreshingRowIDs;
    bool m_showBuildDetails = false;
    std::optional<CollectionItemID> m_openedOwnedID;
    std::optional<CardID> m_openedCardID;

    std::int64_t m_missingLoadGeneration = 0;
    // The status filter whose name lists the missing page holds; none after anything but a query change.
    std::optional<MissingPriceStatusFilter> m_namesFilter;
    // Full loads and the monitor's ledger reads: only the newest started one writes the ledger.
    std::int64_t m_ledgerGeneration = 0;
    PresentationReloadGate* m_externalReload;
    mutable std::optional<std::vector<std::size_t>> m_matching;

    QTimer* m_monitorTimer;
    MonitorBaseline m_monitorBaseline;
    bool m_monitorPassRunning = false;
};

// The empty ledger of a page that has read nothing: no rows, currency "USD".
CollectionPricingLedger emptyPricingLedger();

} // namespace tessavane

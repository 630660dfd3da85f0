#pragma once

#include "features/pricing/pricing_build_monitor.h"
#include "features/pricing/pricing_ledger_listing.h"
#include "features/pricing/pricing_missing_price_list.h"
#include "features/pricing/pricing_page_refreshes.h"
#include "features/pricing/pricing_page_scope.h"
#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/pricing_page_filters.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The state behind the pricing page. It owns one part per job of the page, each with its own properties, which the
// views reach through it: the scope (tab, search, filters), the collection's ledger listed in memory, the database
// page of catalog targets without a usable price, the build monitor and the price refreshes. The model loads them
// together, keeps their page windows in step, jumps between the lists and serves the page's navigation requests.
// Reads run on worker threads and never fail towards the page: a failed read shows as empty data. Full loads carry a
// generation, so only the last one started writes. Every property notifies only a real change of its value. Main
// thread only.
class PricingPageViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t defaultPageSize = PageWindow::defaultPageSize;

    PricingPageViewModel(PricingPageTab tab, PricingPageDependencies dependencies, QObject* parent = nullptr);
    ~PricingPageViewModel() override;

    const PricingPageDependencies& dependencies() const { return m_dependencies; }

    // ---- The page's parts ----
    PricingPageScope& scope() const { return *m_scope; }
    PricingLedgerListing& ledgerListing() const { return *m_ledger; }
    PricingMissingPriceList& missingList() const { return *m_missing; }
    PricingBuildMonitor& buildMonitor() const { return *m_monitor; }
    PricingPageRefreshes& refreshes() const { return *m_refreshes; }

    // ---- State ----
    bool isLoading() const { return m_isLoading; }
    const std::optional<CollectionItemID>& openedOwnedID() const { return m_openedOwnedID; }
    void setOpenedOwnedID(std::optional<CollectionItemID> id);
    const std::optional<CardID>& openedCardID() const { return m_openedCardID; }
    void setOpenedCardID(std::optional<CardID> id);
    // Reloads the external-change gate has started; diagnostics and tests.
    std::int64_t externalReloadRuns() const;
    bool isExternalReloadActive() const;

    // ---- Derived across the parts ----
    PricingPageMetrics metrics() const;
    std::optional<PricingPageEmptyKind> emptyKind() const;
    // The names the filter menus offer on the tab.
    std::vector<std::string> availableSetNames() const;
    std::vector<std::string> availableSeriesNames() const;
    std::vector<std::string> availableVariantNames() const;
    // The missing page's rows, those with a refresh in flight marked refreshing.
    std::vector<MissingCatalogPriceRow> displayedMissingRows() const;

    // ---- Loading and paging ----
    QCoro::Task<void> load(bool showsLoading);
    QCoro::Task<void> loadMissing();
    QCoro::Task<void> reloadMissing(bool reset);
    void syncWindows(bool reset);
    QCoro::Task<void> persistPageSize(std::int64_t size);
    // A quiet full load through the gate: one at a time, a burst meanwhile costs one more.
    void reloadAfterExternalChange();

    // ---- Sorting and jumps ----
    // Also applies it: the database sorts and the table goes back to its first page.
    void setMissingSortOrder(std::vector<MissingPriceSortDescriptor> order);
    void toggleMissingSort(MissingPriceSortField field);
    void clearFilters();
    void showPriced();
    void showCollectionMissing();
    void showCatalogMissing();
    void showFailed();
    void showUnavailable();
    void openOwned(const CollectionItemID& id) { setOpenedOwnedID(id); }
    void openCard(const CardID& id) { setOpenedCardID(id); }

signals:
    void isLoadingChanged();
    void openedOwnedIDChanged();
    void openedCardIDChanged();

private:
    // What the monitor and the refreshes ask of the model.
    class Reloads;

    void setIsLoading(bool loading);
    // Both windows at the size, the ledger's first.
    void applyPageSize(std::int64_t size);
    QCoro::Task<std::optional<CollectionPricingLedger>> readLedger();
    QCoro::Task<void> reloadLedger();
    // A jump to the tab and status, with the missing page reloaded from its first page.
    void showMissingWithStatus(PricingStatusFilter status);

    PricingPageDependencies m_dependencies;
    std::unique_ptr<PricingPageScope> m_scope;
    std::unique_ptr<PricingLedgerListing> m_ledger;
    std::unique_ptr<PricingMissingPriceList> m_missing;
    std::unique_ptr<Reloads> m_reloads;
    std::unique_ptr<PricingBuildMonitor> m_monitor;
    std::unique_ptr<PricingPageRefreshes> m_refreshes;

    bool m_isLoading = false;
    std::optional<CollectionItemID> m_openedOwnedID;
    std::optional<CardID> m_openedCardID;
    // Full loads and the monitor's ledger reads: only the newest started one writes the ledger.
    std::int64_t m_ledgerGeneration = 0;
    PresentationReloadGate* m_externalReload;
};

} // namespace tessavane

#pragma once

#include "models/pricing/catalog_price_build_snapshot.h"
#include "models/pricing/pricing_refresh_progress.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>

class QTimer;

namespace tessavane {

class CatalogPriceBuildControls;
class CollectionMissingPriceRefreshing;
class PricingPageReloading;

// What the pricing page follows of the catalog price build and the collection's missing-price refresh: the build's
// snapshot, the refresh's progress and whether the build's details are shown. While the page is shown, a pass once a
// second reads both and asks the page for the reloads their changes call for. Each property notifies only a real
// change. Main thread only.
class PricingBuildMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval{1000};

    struct Services {
        // None: the snapshot stays as set.
        std::shared_ptr<CatalogPriceBuildControls> priceBuild;
        // None: the progress stays as set.
        std::shared_ptr<CollectionMissingPriceRefreshing> collectionRefresh;
    };

    // The page outlives the monitor.
    PricingBuildMonitor(Services services, PricingPageReloading& page, QObject* parent = nullptr);
    ~PricingBuildMonitor() override;

    const CatalogPriceBuildSnapshot& catalogBuildSnapshot() const { return m_catalogBuildSnapshot; }
    void setCatalogBuildSnapshot(CatalogPriceBuildSnapshot snapshot);
    const PricingRefreshProgress& collectionRefreshProgress() const { return m_collectionRefreshProgress; }
    void setCollectionRefreshProgress(PricingRefreshProgress progress);
    bool showBuildDetails() const { return m_showBuildDetails; }
    void setShowBuildDetails(bool show);
    // The details toggle is on, or the build runs or is paused.
    bool showsBuildBanner() const;

    // One pass: the build's snapshot and the refresh's progress, with the reloads their changes call for.
    QCoro::Task<void> pass();
    // The passes once a second, starting from the current values; for as long as the page is shown.
    void start();
    void stop();

signals:
    void catalogBuildSnapshotChanged();
    void collectionRefreshProgressChanged();
    void showBuildDetailsChanged();

private:
    struct Baseline {
        std::int64_t completedCount = 0;
        CatalogPriceBuildStatus status = CatalogPriceBuildStatus::idle;
        PricingRefreshProgress progress;
    };

    Baseline currentBaseline() const;

    Services m_services;
    PricingPageReloading& m_page;
    CatalogPriceBuildSnapshot m_catalogBuildSnapshot = CatalogPriceBuildSnapshot::idle();
    PricingRefreshProgress m_collectionRefreshProgress;
    bool m_showBuildDetails = false;
    QTimer* m_timer;
    Baseline m_baseline;
    bool m_passRunning = false;
};

} // namespace tessavane

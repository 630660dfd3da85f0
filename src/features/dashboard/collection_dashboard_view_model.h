#pragma once

#include "foundation/time/timer_source.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_totals.h"
#include "models/collection/home_activity_totals.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/collection_progress/set_goal.h"
#include "models/collection_progress/tracked_set_progress.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessavane {

class CollectionDashboardRepository;

// The figures of the home page's collection dashboard. Loads them in fixed stages from the repository on worker
// threads; every load takes a new generation and a stage writes only while its generation is the newest. A property
// notifies only when its value changes. Main thread only.
class CollectionDashboardViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t recentLimit = 20;
    static constexpr std::size_t trackedRowLimit = 6;
    static constexpr std::chrono::milliseconds reloadDelay{50};

    // `timers` runs the debounced reload; tests drive a manual one.
    CollectionDashboardViewModel(std::shared_ptr<CollectionDashboardRepository> repository,
                                 std::shared_ptr<TimerSource> timers, QObject* parent = nullptr);
    ~CollectionDashboardViewModel() override;

    const CollectionSnapshot& snapshot() const { return m_snapshot; }
    const CollectionPricingSummary& pricingSummary() const { return m_pricingSummary; }
    // True once a pricing stage of a current load has finished; never false again.
    bool pricingLoaded() const { return m_pricingLoaded; }
    const HomeActivityTotals& activityTotals() const { return m_activityTotals; }
    // At most twenty items, most recently acquired first.
    const std::vector<CollectionItemRecord>& recent() const { return m_recent; }
    std::int64_t inventoryIssueCount() const { return m_inventoryIssueCount; }
    // 0 tells the page that no catalog is installed.
    std::int64_t catalogCardCount() const { return m_catalogCardCount; }
    // Every goal, priority first.
    const std::vector<SetGoal>& trackedGoals() const { return m_trackedGoals; }
    // The rows of the first six goals, in the same order.
    const std::vector<TrackedSetProgress>& trackedProgress() const { return m_trackedProgress; }
    // The rows the home page shows: at most the first six.
    std::vector<TrackedSetProgress> homeTrackedRows() const;
    bool hasPendingReload() const { return m_pendingReload != nullptr; }

    // Every figure. Cancels a pending reload; returns when done or superseded; never fails.
    QCoro::Task<void> load();
    // Replaces a pending reload by one that runs reloadCollection() 50 milliseconds from now.
    void scheduleReloadCollection();
    // Every figure but the catalog count, unless it supersedes a full load that has not written the count yet:
    // then it reads the count too, so the page never shows an installed catalog as missing.
    QCoro::Task<void> reloadCollection();

Q_SIGNALS:
    void snapshotChanged();
    void pricingSummaryChanged();
    void pricingLoadedChanged();
    void activityTotalsChanged();
    void recentChanged();
    void inventoryIssueCountChanged();
    void catalogCardCountChanged();
    void trackedGoalsChanged();
    void trackedProgressChanged();

private:
    std::int64_t beginLoad();
    bool isCurrent(std::int64_t generation) const { return m_loadGeneration == generation; }
    void cancelPendingReload();

    // The read stages in order; each stops once the model is gone or, where a later write would be stale, superseded.
    QCoro::Task<void> runStages(std::int64_t generation, bool readsCatalogCardCount);
    QCoro::Task<void> loadCollectionSections(std::int64_t generation);
    // Writes the count, and settles what a full load owes, only while the generation is current.
    QCoro::Task<void> loadCatalogCardCount(std::int64_t generation);
    QCoro::Task<void> loadTrackedGoals(std::int64_t generation);
    QCoro::Task<void> loadActivityTotals(std::int64_t generation);
    QCoro::Task<void> loadPricingLedger(std::int64_t generation);

    void setSnapshot(CollectionSnapshot value);
    void setPricingSummary(CollectionPricingSummary value);
    void setPricingLoaded(bool value);
    void setActivityTotals(HomeActivityTotals value);
    void setRecent(std::vector<CollectionItemRecord> value);
    void setInventoryIssueCount(std::int64_t value);
    void setCatalogCardCount(std::int64_t value);
    void setTrackedGoals(std::vector<SetGoal> value);
    void setTrackedProgress(std::vector<TrackedSetProgress> value);

    std::shared_ptr<CollectionDashboardRepository> m_repository;
    std::shared_ptr<TimerSource> m_timers;

    CollectionSnapshot m_snapshot;
    CollectionPricingSummary m_pricingSummary{std::nullopt, "USD"};
    bool m_pricingLoaded = false;
    HomeActivityTotals m_activityTotals;
    std::vector<CollectionItemRecord> m_recent;
    std::int64_t m_inventoryIssueCount = 0;
    std::int64_t m_catalogCardCount = 0;
    std::vector<SetGoal> m_trackedGoals;
    std::vector<TrackedSetProgress> m_trackedProgress;

    std::int64_t m_loadGeneration = 0;
    // A full load has started and no load has written the catalog count since.
    bool m_catalogCardCountOwed = false;
    std::unique_ptr<TimerSource::Timer> m_pendingReload;
};

} // namespace tessavane

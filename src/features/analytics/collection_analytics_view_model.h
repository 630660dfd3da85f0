#pragma once

#include "features/analytics/collection_analytics_dependencies.h"
#include "foundation/time/timer_source.h"
#include "models/analytics/analytics_dashboard_controls.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_dashboard_snapshot.h"
#include "models/analytics/analytics_drill_down.h"
#include "models/analytics/analytics_ranges.h"
#include "models/analytics/analytics_set_sort.h"
#include "models/analytics/analytics_visibility.h"
#include "models/memory/memory_pressure_participating.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

template <typename Owner> class MainThreadMemoryParticipant;

// The state of the analytics page. A load reads the settings, rates and payload and assembles the snapshot on a
// worker, then publishes it on the main thread only while it is the newest load (a generation counter). The loading
// state shows only while no snapshot is shown. Holds the user's choices, turns drill-downs into navigation requests
// or notifications, and gives up its snapshot under memory pressure. A property signals only when its value
// changes. Main thread only.
class CollectionAnalyticsViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view participantID = "collection-analytics";
    static constexpr std::chrono::milliseconds refreshDelay{250};
    static constexpr std::int64_t mostValuableLimit = 20;
    static constexpr std::int64_t moverLimit = 8;

    // Reads the stored visibility; one that does not decode leaves every group visible.
    explicit CollectionAnalyticsViewModel(CollectionAnalyticsDependencies dependencies, QObject* parent = nullptr);
    ~CollectionAnalyticsViewModel() override;

    const std::shared_ptr<const AnalyticsDashboardSnapshot>& snapshot() const { return m_snapshot; }
    bool isLoading() const { return m_isLoading; }
    const AnalyticsDashboardFilter& filter() const { return m_filter; }
    AnalyticsActivityRange activityRange() const { return m_activityRange; }
    AnalyticsValueRange valueRange() const { return m_valueRange; }
    AnalyticsMoverRange moverRange() const { return m_moverRange; }
    AnalyticsMetricMode rarityMode() const { return m_rarityMode; }
    AnalyticsValueGrouping valueGrouping() const { return m_valueGrouping; }
    AnalyticsDashboardSection section() const { return m_section; }
    const AnalyticsVisibility& visibility() const { return m_visibility; }
    AnalyticsMatrixScope matrixScope() const { return m_matrixScope; }
    AnalyticsSetSort setSort() const { return m_setSort; }
    AnalyticsGrowthMode growthMode() const { return m_growthMode; }
    const std::optional<AnalyticsNamedMetric>& selectedMetric() const { return m_selectedMetric; }
    // One-shot requests of the drill-downs; the screen clears each once it has acted.
    const std::optional<CollectionItemID>& navigationItemID() const { return m_navigationItemID; }
    const std::optional<SetID>& navigationSetID() const { return m_navigationSetID; }
    const std::optional<SeriesID>& navigationSeriesID() const { return m_navigationSeriesID; }
    const std::optional<SetID>& navigationMissingSetID() const { return m_navigationMissingSetID; }
    const std::optional<AnalyticsDetailTopic>& detailTopic() const { return m_detailTopic; }
    bool hasPendingRefresh() const { return m_pendingRefresh != nullptr; }

    // Changing the filter or a range does not reload by itself: the screen calls load().
    void setFilter(AnalyticsDashboardFilter value);
    void setActivityRange(AnalyticsActivityRange value);
    void setValueRange(AnalyticsValueRange value);
    void setMoverRange(AnalyticsMoverRange value);
    void setRarityMode(AnalyticsMetricMode value);
    void setValueGrouping(AnalyticsValueGrouping value);
    void setSection(AnalyticsDashboardSection value);
    void setMatrixScope(AnalyticsMatrixScope value);
    void setSetSort(AnalyticsSetSort value);
    void setGrowthMode(AnalyticsGrowthMode value);
    void setSelectedMetric(std::optional<AnalyticsNamedMetric> value);
    void setNavigationItemID(std::optional<CollectionItemID> value);
    void setNavigationSetID(std::optional<SetID> value);
    void setNavigationSeriesID(std::optional<SeriesID> value);
    void setNavigationMissingSetID(std::optional<SetID> value);
    void setDetailTopic(std::optional<AnalyticsDetailTopic> value);

    // A new load of the current filter and ranges; returns when it has finished, published or superseded.
    QCoro::Task<void> load();
    // Replaces a pending reload by one that loads 250 milliseconds from now.
    void refreshAfterCollectionChange();
    // Stores and persists the groups, and leaves a section whose group is now hidden for the overview.
    void setVisibility(const AnalyticsVisibility& value);
    void perform(const AnalyticsDrillDown& drillDown);
    void openCard(const AnalyticsValuableCard& card);
    // The set matrix of the snapshot for the current scope, in stored order.
    std::vector<AnalyticsSetProgress> matrixRows(const AnalyticsDashboardSnapshot& snapshot) const;
    // Drops the snapshot and the selected metric; a load in flight publishes nothing.
    void releaseDerivedDataset();
    // Above normal pressure releases the snapshot. Main thread; the memory service reaches it through the
    // participant.
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event);

    // Metric drill-downs into the collection page; a metric that maps to no query posts nothing.
    void openOwnership(const AnalyticsNamedMetric& metric);
    void openType(const AnalyticsNamedMetric& metric);
    void openLanguage(const AnalyticsNamedMetric& metric);
    void openFamily(const AnalyticsNamedMetric& metric);
    void openRarityInCollection(const AnalyticsNamedMetric& metric);
    void openGraded(const AnalyticsNamedMetric& metric);
    void openStorage(const AnalyticsNamedMetric& metric);
    void openFavorites();

    // Whether `section` shows under `visibility`.
    static bool sectionIsVisible(AnalyticsDashboardSection section, const AnalyticsVisibility& visibility);

Q_SIGNALS:
    void snapshotChanged();
    void isLoadingChanged();
    void filterChanged();
    void activityRangeChanged();
    void valueRangeChanged();
    void moverRangeChanged();
    void rarityModeChanged();
    void valueGroupingChanged();
    void sectionChanged();
    void visibilityChanged();
    void matrixScopeChanged();
    void setSortChanged();
    void growthModeChanged();
    void selectedMetricChanged();
    void navigationItemIDChanged();
    void navigationSetIDChanged();
    void navigationSeriesIDChanged();
    void navigationMissingSetIDChanged();
    void detailTopicChanged();

private:
    struct LoadInputs;
    struct LoadOutcome;
    static LoadOutcome loadOnWorker(const LoadInputs& inputs);

    void setSnapshot(std::shared_ptr<const AnalyticsDashboardSnapshot> value);
    void setIsLoading(bool value);
    void cancelPendingRefresh();
    void postCollection(const CollectionQuery& query);
    void postCollection(const std::optional<CollectionQuery>& query);

    CollectionAnalyticsDependencies m_dependencies;
    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<MainThreadMemoryParticipant<CollectionAnalyticsViewModel>> m_memoryParticipant;

    std::shared_ptr<const AnalyticsDashboardSnapshot> m_snapshot;
    bool m_isLoading = false;
    AnalyticsDashboardFilter m_filter = AnalyticsDashboardFilter::empty;
    AnalyticsActivityRange m_activityRange = AnalyticsActivityRange::thirtyDays;
    AnalyticsValueRange m_valueRange = AnalyticsValueRange::ninetyDays;
    AnalyticsMoverRange m_moverRange = AnalyticsMoverRange::thirtyDays;
    AnalyticsMetricMode m_rarityMode = AnalyticsMetricMode::count;
    AnalyticsValueGrouping m_valueGrouping = AnalyticsValueGrouping::series;
    AnalyticsDashboardSection m_section = AnalyticsDashboardSection::overview;
    AnalyticsVisibility m_visibility;
    AnalyticsMatrixScope m_matrixScope = AnalyticsMatrixScope::owned;
    AnalyticsSetSort m_setSort = AnalyticsSetSort::completion;
    AnalyticsGrowthMode m_growthMode = AnalyticsGrowthMode::added;
    std::optional<AnalyticsNamedMetric> m_selectedMetric;
    std::optional<CollectionItemID> m_navigationItemID;
    std::optional<SetID> m_navigationSetID;
    std::optional<SeriesID> m_navigationSeriesID;
    std::optional<SetID> m_navigationMissingSetID;
    std::optional<AnalyticsDetailTopic> m_detailTopic;

    std::int64_t m_loadGeneration = 0;
    std::unique_ptr<TimerSource::Timer> m_pendingRefresh;
};

} // namespace tessavane

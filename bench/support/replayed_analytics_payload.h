#pragma once

#include "data/repositories/analytics_dashboard_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"

#include <mutex>
#include <optional>

namespace tessavane {

class SQLiteDatabase;

// The payload of the first read, handed out again, so every load assembles afresh without reading; recordings reach
// the store.
class ReplayedAnalyticsPayload final : public AnalyticsDashboardRepository {
public:
    explicit ReplayedAnalyticsPayload(SQLiteDatabase& database);

    AnalyticsDashboardPayload
    analyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                              AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                              const std::optional<AnalyticsValuationContext>& valuationContext) override;
    void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) override;

private:
    AnalyticsPayloadStore m_store;
    std::mutex m_mutex;
    std::optional<AnalyticsDashboardPayload> m_payload;
};

// The calling thread's CPU time in seconds.
double threadCpuSeconds();

} // namespace tessavane

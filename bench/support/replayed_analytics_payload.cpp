/*
 * Reads the dashboard payload from the store on the first call and answers later calls with a copy
 * of it. A recording goes straight to the store and leaves the held payload as it was.
 */
#include "replayed_analytics_payload.h"

#include <ctime>

namespace tessavane {

ReplayedAnalyticsPayload::ReplayedAnalyticsPayload(SQLiteDatabase& database)
    : m_store(database)
{
}

AnalyticsDashboardPayload ReplayedAnalyticsPayload::analyticsDashboardPayload(
    const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange, AnalyticsMoverRange moverRange,
    AnalyticsValueRange valueRange, const std::optional<AnalyticsValuationContext>& valuationContext)
{
    std::lock_guard lock(m_mutex);
    // Once filled, the arguments no longer matter: another filter or range needs a new object.
    if (!m_payload) {
        m_payload = m_store.analyticsDashboardPayload(filter, activityRange, moverRange, valueRange, valuationContext);
    }
    return *m_payload;
}

void ReplayedAnalyticsPayload::recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot,
                                                                 bool dedupeSameDay)
{
    m_store.recordCollectionValuationSnapshot(snapshot, dedupeSameDay);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace tessavane

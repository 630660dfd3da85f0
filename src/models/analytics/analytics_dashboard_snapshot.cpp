/*
 * Hashes a named metric over the same six fields its defaulted equality compares; the two must
 * stay in step.
 */
#include "models/analytics/analytics_dashboard_snapshot.h"

#include "models/collection/hash_combiner.h"

std::size_t
std::hash<tessavane::AnalyticsNamedMetric>::operator()(const tessavane::AnalyticsNamedMetric& metric) const noexcept
{
    tessavane::HashCombiner combiner;
    combiner.add(metric.id).add(metric.name).add(metric.count).add(metric.uniqueCount).add(metric.value);
    combiner.add(metric.share);
    return combiner.value();
}

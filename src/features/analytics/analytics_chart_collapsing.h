#pragma once

#include "models/analytics/analytics_dashboard_snapshot.h"

#include <vector>

namespace tessavane {

namespace AnalyticsChartCollapsing {

// The identifier of the folded row.
inline constexpr std::string_view otherID = "other";

// `rows` unchanged when `limit` is below 2 or they number `limit` or fewer; else the first `limit` − 1 rows and one
// "other" row summing the rest, whose share is of the value totals when `byValue` and the values allow, else of
// the counts. Never reorders.
std::vector<AnalyticsNamedMetric> displayRows(const std::vector<AnalyticsNamedMetric>& rows, int limit, bool byValue);

} // namespace AnalyticsChartCollapsing

} // namespace tessavane

#pragma once

#include "features/analytics/analytics_section_context.h"

#include <vector>

class QWidget;

namespace tessavane {

// The value section of the analytics page: the collection value with its history, the pricing summary, the value
// distribution and concentration, the value bands, the most valuable cards and the price movers.
namespace AnalyticsValueSection {

// The section's rows; only the no-pricing empty state when nothing is priced and there is no market value.
QWidget* section(const AnalyticsSectionContext& context, QWidget* parent);
// The collection value with its range selector and history; the overview shows it too.
QWidget* valuePanel(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* pricingPanel(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* mostValuablePanel(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* moversPanel(const AnalyticsSectionContext& context, bool gainers, QWidget* parent);

// The "top10" and "rest" rows of the concentration donut; empty when the top share or the collection value is
// missing.
std::vector<AnalyticsNamedMetric> concentrationRows(const AnalyticsDashboardSnapshot& snapshot);

} // namespace AnalyticsValueSection

} // namespace tessavane

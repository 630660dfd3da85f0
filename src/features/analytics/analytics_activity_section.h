#pragma once

#include "features/analytics/analytics_section_context.h"
#include "models/analytics/analytics_dashboard_controls.h"

#include <cstdint>

class QWidget;

namespace tessavane {

// The activity and goals sections of the analytics page: growth over time, the acquisition heatmap, recent
// additions, missing data and milestones; wishlist progress and the completion targets.
namespace AnalyticsActivitySection {

QWidget* activitySection(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* goalsSection(const AnalyticsSectionContext& context, QWidget* parent);
// The growth chart with its mode and range selectors; the overview shows it too.
QWidget* activityPanel(const AnalyticsSectionContext& context, QWidget* parent);

// What the growth chart plots for a point: the running total (else the added count) in total mode.
std::int64_t plottedValue(const AnalyticsTimePoint& point, AnalyticsGrowthMode mode);

} // namespace AnalyticsActivitySection

} // namespace tessavane

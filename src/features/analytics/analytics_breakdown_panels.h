#pragma once

#include "features/analytics/analytics_section_context.h"
#include "models/analytics/analytics_dashboard_controls.h"

#include <string>
#include <vector>

class QWidget;

namespace tessavane {

// The rarity, condition and storage panels of the collection section.
namespace AnalyticsBreakdownPanels {

QWidget* rarityPanel(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* gradingPanel(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* storagePanel(const AnalyticsSectionContext& context, QWidget* parent);

// The rarities as given in count mode; in value mode by value, largest first, none as zero, ties in given order.
std::vector<AnalyticsNamedMetric> rarityRows(const std::vector<AnalyticsNamedMetric>& rarities,
                                             AnalyticsMetricMode mode);
// The automation identifiers of the grading company, grading pair and storage location rows.
std::string gradingCompanyIdentifier(const AnalyticsNamedMetric& row);
std::string gradingPairIdentifier(const AnalyticsNamedMetric& row);
std::string storageIdentifier(const AnalyticsNamedMetric& row);

} // namespace AnalyticsBreakdownPanels

} // namespace tessavane

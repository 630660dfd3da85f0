#pragma once

#include "features/analytics/analytics_section_context.h"

class QWidget;

namespace tessavane {

// The overview and collection sections of the analytics page: the headline figures, ownership, catalogue
// completion and recent change, and every breakdown of the owned copies.
namespace AnalyticsOverviewSection {

QWidget* overview(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* collectionSection(const AnalyticsSectionContext& context, QWidget* parent);

} // namespace AnalyticsOverviewSection

} // namespace tessavane

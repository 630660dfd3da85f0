#pragma once

#include "features/analytics/analytics_section_context.h"
#include "models/analytics/analytics_set_sort.h"

#include <vector>

class QWidget;

namespace tessavane {

// The sets section of the analytics page: the completion matrix, set progress, completion bands, diversity
// counts, the series treemap, release years and the incomplete sets that lack the fewest cards.
namespace AnalyticsSetsSection {

inline constexpr std::size_t matrixLimit = 48;
inline constexpr std::size_t progressRingLimit = 8;
inline constexpr std::size_t fewestMissingLimit = 6;

QWidget* section(const AnalyticsSectionContext& context, QWidget* parent);
// The goals section shows these two as well.
QWidget* fewestMissingPanel(const AnalyticsSectionContext& context, QWidget* parent);
QWidget* diversityPanel(const AnalyticsSectionContext& context, QWidget* parent);

// The incomplete sets, fewest missing cards first (stable), then in the user's sort, at most six.
std::vector<AnalyticsSetProgress> fewestMissingRows(const std::vector<AnalyticsSetProgress>& rows,
                                                    AnalyticsSetSort sort);

} // namespace AnalyticsSetsSection

} // namespace tessavane

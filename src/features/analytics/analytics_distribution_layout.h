#pragma once

#include <cstdint>
#include <vector>

namespace tessavane {

// The widths of a distribution strip's segments: proportional to the counts, adding up exactly to the room left
// by the gaps, and at least 2 points each whenever every segment can have that.
namespace AnalyticsDistributionLayout {

inline constexpr double minimumSegmentWidth = 2;
inline constexpr double preferredGap = 2;

// 2 points between neighbours when the bar has room for them and a point more; a quarter of a narrower bar shared
// by the gaps; none for fewer than two segments or an empty bar.
double gap(int segmentCount, double containerWidth);
// One width per count, in order; negative counts count as 0, all-zero counts share the room equally.
std::vector<double> segmentWidths(const std::vector<std::int64_t>& counts, double containerWidth, double spacing);
// The widths scaled to add up to `target`, the last one taking up what rounding leaves.
std::vector<double> fit(std::vector<double> widths, double target);

} // namespace AnalyticsDistributionLayout

} // namespace tessavane

/*
 * Splits the width of a bar among segments by their counts. A caller asks for the gap first and
 * passes it on as the spacing; the widths then go through a final fitting step that makes them add
 * up to the room left between the gaps.
 */
#include "features/analytics/analytics_distribution_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tessavane::AnalyticsDistributionLayout {
namespace {

double sum(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

} // namespace

// Four segments have 3 gaps and need 2 * 3 + 1 = 7 points for the full gap. At 6 points each gap
// is 6 * 0.25 / 3 = 0.5.
double gap(int segmentCount, double containerWidth)
{
    if (segmentCount < 2 || containerWidth <= 0) {
        return 0;
    }
    const double gaps = segmentCount - 1;
    if (2 * gaps + 1 <= containerWidth) {
        return preferredGap;
    }
    return std::max(containerWidth * 0.25 / gaps, 0.0);
}

// Counts 1 and 99 in 102 points with spacing 2 leave 100 points, so the base is 1 and 99. Raising
// gives 2 and 99, an excess of 1, which the wide segment alone gives back: 2 and 98.
std::vector<double> segmentWidths(const std::vector<std::int64_t>& counts, double containerWidth, double spacing)
{
    const auto n = counts.size();
    if (n == 0) {
        return {};
    }
    const double available = std::max(containerWidth - spacing * static_cast<double>(n - 1), 0.0);
    if (available <= 0) {
        return std::vector<double>(n, 0.0);
    }
    std::int64_t total = 0;
    for (const auto count : counts) {
        total += std::max<std::int64_t>(count, 0);
    }
    std::vector<double> base(n);
    for (std::size_t index = 0; index < n; ++index) {
        base[index] = total <= 0 ? available / static_cast<double>(n)
                                 : available * static_cast<double>(std::max<std::int64_t>(counts[index], 0)) /
                                       static_cast<double>(total);
    }
    // Here the minimum cannot be met by all segments, so the widths stay proportional.
    if (available <= minimumSegmentWidth * static_cast<double>(n)) {
        return fit(std::move(base), available);
    }

    std::vector<double> raised(n);
    std::transform(base.begin(), base.end(), raised.begin(),
                   [](double width) { return std::max(width, minimumSegmentWidth); });
    const double excess = sum(raised) - available;
    if (excess <= 0.5) {
        return fit(std::move(raised), available);
    }
    std::vector<double> room(n);
    for (std::size_t index = 0; index < n; ++index) {
        // Segments that were raised to the minimum have nothing to give; the others give in
        // proportion to what they have above it.
        room[index] = base[index] < minimumSegmentWidth ? 0 : raised[index] - minimumSegmentWidth;
    }
    const double totalRoom = sum(room);
    if (totalRoom <= 0) {
        return fit(std::move(base), available);
    }
    std::vector<double> candidate(n);
    for (std::size_t index = 0; index < n; ++index) {
        candidate[index] = raised[index] - excess * room[index] / totalRoom;
    }
    return fit(std::move(candidate), available);
}

std::vector<double> fit(std::vector<double> widths, double target)
{
    if (widths.empty()) {
        return widths;
    }
    for (auto& width : widths) {
        width = std::max(width, 0.0);
    }
    const double total = sum(widths);
    if (total <= 0) {
        return std::vector<double>(widths.size(), target / static_cast<double>(widths.size()));
    }
    if (std::abs(total - target) > 0.01) {
        for (auto& width : widths) {
            width = width * target / total;
        }
    }
    // The sum is taken again after scaling, so the last width absorbs the rounding error.
    const double others = sum(widths) - widths.back();
    widths.back() = std::max(target - others, 0.0);
    return widths;
}

} // namespace tessavane::AnalyticsDistributionLayout

/*
 * Estimates how well the print is centred on one side from the widths of its four borders. Each
 * border is probed along many parallel lines, and the median of the depths found becomes its
 * width, provided the lines agree well enough. The four widths are then paired into left/right and
 * top/bottom ratios, which give the band. When too few borders are usable, or a front's border is
 * too wide, the result is marked unavailable but still carries the widths.
 */
#include "services/condition/local_centering_analysis_service.h"

#include "services/condition/centering_math.h"
#include "services/condition/condition_image_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {
namespace {

enum class ScanEdge { left, right, top, bottom };

// Median width in pixels and as a share of the card's width or height. Both can be filled while
// `available` is false, when lines were found but disagree or the border is too thin.
struct BorderMeasurement {
    double pixels = 0;
    double fraction = 0;
    bool available = false;
};

bool scansAcross(ScanEdge edge)
{
    return edge == ScanEdge::left || edge == ScanEdge::right;
}

// The border width along one row (left, right) or column (top, bottom), or none when no strong change is met
// within the depth limit.
std::optional<double> scanLine(const ConditionImageBuffer& buffer, std::int64_t position, ScanEdge edge)
{
    const std::int64_t width = buffer.width();
    const std::int64_t height = buffer.height();
    const bool across = scansAcross(edge);
    // The search goes at most 22 % into the card, 330 pixels on a width of 1500. Below a limit of
    // 9, so under 41 pixels, too few depths remain to scan and the line counts as not found.
    const auto limit = static_cast<std::int64_t>(std::floor(0.22 * static_cast<double>(across ? width : height)));
    if (limit < 9) {
        return std::nullopt;
    }
    // Pixel at `depth` from the edge on the scanned line.
    const auto at = [&](std::int64_t depth) {
        switch (edge) {
        case ScanEdge::left:
            return buffer.luminanceAt(depth, position);
        case ScanEdge::right:
            return buffer.luminanceAt(width - 1 - depth, position);
        case ScanEdge::top:
            return buffer.luminanceAt(position, depth);
        case ScanEdge::bottom:
            return buffer.luminanceAt(position, height - 1 - depth);
        }
        return 0.0;
    };
    // The border's tone is taken two pixels in, and each deeper pixel is compared with that one
    // value rather than with its neighbour, so a gradual change also counts once it has drifted
    // far enough.
    const double reference = at(2);
    for (std::int64_t depth = 4; depth < limit; ++depth) {
        if (std::abs(at(depth) - reference) > 0.16) {
            return static_cast<double>(depth);
        }
    }
    return std::nullopt;
}

BorderMeasurement borderInset(const ConditionImageBuffer& buffer, ScanEdge edge)
{
    const bool across = scansAcross(edge);
    // Lines run across the edge's middle 56 %: rows for the side edges, columns for the top and bottom.
    const double along = across ? buffer.height() : buffer.width();
    const auto start = static_cast<std::int64_t>(std::floor(0.22 * along));
    const auto end = static_cast<std::int64_t>(std::floor(0.78 * along));
    const std::int64_t span = end - start;
    // Aims at about 18 lines. For a side edge 2100 pixels high, the span is 1176 and the step 65,
    // which gives 19 lines; a span under 18 uses every line.
    const std::int64_t step = span < 18 ? 1 : span / 18;
    std::vector<double> results;
    for (std::int64_t position = start; position < end; position += step) {
        if (const auto found = scanLine(buffer, position, edge)) {
            results.push_back(*found);
        }
    }
    // Fewer than six hits give an all-zero, unavailable border. Six or more also keep the
    // percentile indexes below within the list.
    if (results.size() < 6) {
        return {};
    }
    std::sort(results.begin(), results.end());
    const std::size_t count = results.size();
    const double median = results[count / 2];
    // The spread between these two ranks ignores stray lines. With 19 results they are indexes 15
    // and 3, so the three smallest and three largest depths cannot spoil the check.
    const double upper = results[static_cast<std::size_t>(std::floor(0.8 * static_cast<double>(count)))];
    const double lower = results[static_cast<std::size_t>(std::floor(0.2 * static_cast<double>(count)))];
    const double dimension = across ? buffer.width() : buffer.height();
    const double fraction = median / std::max(dimension, 1.0);
    // On a width of 1500 the median must exceed 18 pixels and the spread must stay under 90.
    return {median, fraction, fraction > 0.012 && fraction < 0.22 && upper - lower < 0.06 * dimension};
}

} // namespace

CenteringGradeBand LocalCenteringAnalysisService::band(const CenteringRatios& ratios)
{
    // The worse axis decides: 52/48 across and 57/43 down give offsets 2 and 7, so the band is
    // fair.
    const std::int64_t offset = std::max(std::abs(ratios.left - 50), std::abs(ratios.top - 50));
    if (offset <= 2) {
        return CenteringGradeBand::excellent;
    }
    if (offset <= 5) {
        return CenteringGradeBand::good;
    }
    return offset <= 10 ? CenteringGradeBand::fair : CenteringGradeBand::poor;
}

CenteringEvidence LocalCenteringAnalysisService::analyze(const ConditionImageBuffer& buffer, CardSide side) const
{
    // The order left, right, top, bottom is relied on by the indexes below.
    const std::array<BorderMeasurement, 4> borders{
        borderInset(buffer, ScanEdge::left), borderInset(buffer, ScanEdge::right), borderInset(buffer, ScanEdge::top),
        borderInset(buffer, ScanEdge::bottom)};
    const auto available = std::count_if(borders.begin(), borders.end(), [](const auto& b) { return b.available; });
    // The back's printed frame is wide and plain, so its borders may exceed what a front's may.
    const bool narrowEnough =
        side == CardSide::back ||
        std::all_of(borders.begin(), borders.end(), [](const auto& border) { return border.fraction < 0.16; });
    // One border of the four may fail. A border that was not found has fraction 0 and so does not
    // break the width condition.
    const bool measurable = available >= 3 && narrowEnough;

    CenteringEvidence evidence;
    evidence.side = side;
    evidence.leftBorder = borders[0].pixels;
    evidence.rightBorder = borders[1].pixels;
    evidence.topBorder = borders[2].pixels;
    evidence.bottomBorder = borders[3].pixels;
    // The ratios stay unset here, so readers must check `available` first, as the defect detector
    // does before its miscut test.
    if (!measurable) {
        evidence.band = CenteringGradeBand::unavailable;
        evidence.available = false;
        evidence.confidence = side == CardSide::back ? 0.35 : 0.2;
        return evidence;
    }
    const auto [left, right] = CenteringMath::ratioPair(borders[0].pixels, borders[1].pixels);
    const auto [top, bottom] = CenteringMath::ratioPair(borders[2].pixels, borders[3].pixels);
    const CenteringRatios ratios{left, right, top, bottom};
    evidence.ratios = ratios;
    evidence.band = band(ratios);
    evidence.available = true;
    // A front gets 0.81 with three usable borders and 0.93 with four; a back gets 0.89, then 0.95
    // by the cap.
    evidence.confidence =
        std::min(0.45 + 0.12 * static_cast<double>(available) + (side == CardSide::back ? 0.08 : 0.0), 0.95);
    return evidence;
}

} // namespace tessavane

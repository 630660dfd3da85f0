/*
 * Judges card boxes against the marquee and against each other with fixed limits and no stored
 * state. isCompleteEnough tests coverage, confidence and shape before it asks marqueeFill for the
 * covered share. isGeometricallyStable starts from intersectionOverUnion, then tests drift, sides,
 * area and aspect, because a large overlap can still hide a change. Both skip the pixel-shape test
 * when the source size is unknown.
 */
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/recognition/image_processing/card_frame_analyzer.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CardFrameAnalyzer {
namespace {

constexpr double frameChecksMinimumCoverage = 0.18;
constexpr double frameChecksMinimumConfidence = 0.35;
// The box's pixel aspect as a share of the card's.
constexpr double frameChecksMinimumAspectShare = 0.7;
constexpr double frameChecksMaximumAspectShare = 1.38;
constexpr double frameChecksMinimumMarqueeFill = 0.82;

constexpr double frameChecksStableOverlap = 0.82;
constexpr double frameChecksStableCentreShift = 0.04;
constexpr double frameChecksStableSideChange = 0.1;
constexpr double frameChecksStableAreaChange = 0.14;
constexpr double frameChecksStableAspectChange = 0.12;

bool frameChecksHasArea(const FrameRect& rect)
{
    return rect.width > 0 && rect.height > 0;
}

// Normalized sides are shares of different lengths, so the ratio is taken in pixels: 0.5 × 0.5 of
// a 1080 × 1920 frame is 540 / 960 = 0.5625. The source height must not be zero.
double frameChecksPixelAspect(const FrameRect& box, FrameSize source)
{
    return (source.width * box.width) / (source.height * box.height);
}

double frameChecksArea(const FrameRect& rect)
{
    return rect.width * rect.height;
}

} // namespace

double marqueeFill(const CardFrameObservation& observation, std::optional<FrameRect> marquee)
{
    const FrameSize source = observation.sourceSize;
    if (source.width <= 0 || source.height <= 0) {
        return 0;
    }
    const FrameRect frame = marquee.value_or(CardScanFrameGeometry::standard(source));
    const FrameRect& box = observation.boundingBox;
    // The box counts y from the bottom and the marquee from the top, so y is mirrored: y 0.1 with
    // height 0.6 becomes 0.3.
    const FrameRect flipped{box.x, 1 - box.y - box.height, box.width, box.height};
    const FrameRect overlap = flipped.intersected(frame);
    if (!frameChecksHasArea(overlap) || frameChecksArea(frame) <= 0) {
        return 0;
    }
    return frameChecksArea(overlap) / frameChecksArea(frame);
}

bool isCompleteEnough(const CardFrameObservation& observation, std::optional<FrameRect> marquee)
{
    if (observation.coverage < frameChecksMinimumCoverage ||
        observation.rectangleConfidence < frameChecksMinimumConfidence ||
        !frameChecksHasArea(observation.boundingBox)) {
        return false;
    }
    const FrameSize source = observation.sourceSize;
    // Must come before marqueeFill, which answers 0 for an unknown size and would fail the
    // observation.
    if (source.width <= 0 || source.height <= 0) {
        return true;
    }
    const double aspectShare =
        frameChecksPixelAspect(observation.boundingBox, source) / CardScanFrameGeometry::cardAspectRatio;
    if (aspectShare < frameChecksMinimumAspectShare || aspectShare > frameChecksMaximumAspectShare) {
        return false;
    }
    return marqueeFill(observation, marquee) >= frameChecksMinimumMarqueeFill;
}

bool isGeometricallyStable(const FrameRect& from, const FrameRect& to, FrameSize sourceSize)
{
    if (!frameChecksHasArea(from) || !frameChecksHasArea(to) ||
        intersectionOverUnion(from, to) < frameChecksStableOverlap) {
        return false;
    }
    if (std::hypot(to.midX() - from.midX(), to.midY() - from.midY()) > frameChecksStableCentreShift) {
        return false;
    }
    // Both sides are above zero here, so the divisions hold. Widths 0.50 and 0.56 at equal height
    // can overlap by 0.89, yet 0.06 / 0.56 = 0.107 is over the limit.
    if (std::abs(to.width - from.width) / std::max(from.width, to.width) > frameChecksStableSideChange ||
        std::abs(to.height - from.height) / std::max(from.height, to.height) > frameChecksStableSideChange) {
        return false;
    }
    const double fromArea = frameChecksArea(from);
    const double toArea = frameChecksArea(to);
    // Two small changes add up: sides each 8 % shorter pass above, but the area drops by 15.4 %.
    if (std::abs(toArea - fromArea) / std::max(fromArea, toArea) > frameChecksStableAreaChange) {
        return false;
    }
    if (sourceSize.width <= 0 || sourceSize.height <= 0) {
        return true;
    }
    // Catches a turn that keeps the area: a width 7 % down with the height up by the same factor
    // changes the aspect by 13.5 %.
    const double fromAspect = frameChecksPixelAspect(from, sourceSize);
    const double toAspect = frameChecksPixelAspect(to, sourceSize);
    return std::abs(fromAspect - toAspect) / std::max({fromAspect, toAspect, 0.001}) <= frameChecksStableAspectChange;
}

double intersectionOverUnion(const FrameRect& a, const FrameRect& b)
{
    const FrameRect overlap = a.intersected(b);
    if (!frameChecksHasArea(overlap)) {
        return 0;
    }
    const double intersection = frameChecksArea(overlap);
    const double union_ = frameChecksArea(a) + frameChecksArea(b) - intersection;
    return union_ > 0 ? intersection / union_ : 0;
}

} // namespace tessavane::CardFrameAnalyzer

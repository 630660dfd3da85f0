/*
 * Measures four-cornered outlines, ranks them and tells how a chosen one should be cut out. The
 * quads produced here all pass through `make`, so a detected outline, a padded crop and a fallback
 * box carry comparable measures. Ranking and acceptance are separate: `bestCardQuad` returns the
 * highest score even if `isUsableCardOutline` would refuse it. `needsPerspective` then separates
 * outlines to be straightened from those for which `axisAlignedCrop` is enough.
 */
#include "services/recognition/image_processing/scored_card_quad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessavane {
namespace {

constexpr double scoredQuadCardAspect = 63.0 / 88.0;
constexpr double scoredQuadMinimumCoverage = 0.15;
constexpr double scoredQuadAspectTolerance = 0.22;
// Within this turn the 2 % padding of the axis-aligned crop still holds the whole card with hardly any surface.
constexpr double scoredQuadMaximumAxisAlignedTurnDegrees = 1.0;

double scoredQuadDistance(const FramePoint& a, const FramePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Corners run clockwise from the top-left; `make` and `turnDegrees` pick edges by index and rely
// on that order.
std::array<FramePoint, 4> scoredQuadCorners(const FrameRect& box)
{
    return {FramePoint{box.minX(), box.minY()}, FramePoint{box.maxX(), box.minY()}, FramePoint{box.maxX(), box.maxY()},
            FramePoint{box.minX(), box.maxY()}};
}

} // namespace

ScoredCardQuad ScoredCardQuad::make(const std::array<FramePoint, 4>& points, FrameSize imageSize, double confidence)
{
    ScoredCardQuad quad;
    quad.points = points;
    quad.confidence = confidence;
    const double left = scoredQuadDistance(points[0], points[3]);
    const double top = scoredQuadDistance(points[0], points[1]);
    quad.coverage = std::max(left * top, 1.0) / (imageSize.width * imageSize.height);
    // The floor of 1 keeps an outline with no extent from dividing by zero; its aspect becomes 0.
    quad.aspectRatio = std::min(left, top) / std::max(std::max(left, top), 1.0);

    FramePoint centroid;
    for (const auto& point : points) {
        centroid.x += point.x / 4;
        centroid.y += point.y / 4;
    }
    // Distance from the photo's centre in halves of its longer side. At a corner this exceeds 1,
    // so the score caps it and the centring share drops to 0 instead of going negative.
    const double offCentre = scoredQuadDistance(centroid, {imageSize.width / 2, imageSize.height / 2}) /
                             (0.5 * std::max(imageSize.width, imageSize.height));
    quad.score = 0.4 * (1 - std::abs(quad.aspectRatio - scoredQuadCardAspect)) + 0.35 * quad.coverage +
                 0.15 * (1 - std::min(offCentre, 1.0)) + 0.1 * confidence;
    return quad;
}

// Accepts aspects between about 0.496 and 0.936, so a square outline (1.0) is refused.
bool ScoredCardQuad::isUsableCardOutline() const
{
    return coverage >= scoredQuadMinimumCoverage &&
           std::abs(aspectRatio - scoredQuadCardAspect) < scoredQuadAspectTolerance;
}

// Absolute differences make the direction of a side irrelevant, so the result lies between 0 and
// 90. A top edge from (0, 0) to (1000, 20) is turned by about 1.15°. A side of no length counts as
// 0.
double ScoredCardQuad::turnDegrees() const
{
    double turn = 0;
    for (int side = 0; side < 4; ++side) {
        const auto& from = points[side];
        const auto& to = points[(side + 1) % 4];
        const double dx = std::abs(to.x - from.x);
        const double dy = std::abs(to.y - from.y);
        // Top and bottom run across, left and right down; each is measured against its own axis.
        const double offAxis = side % 2 == 0 ? std::atan2(dy, dx) : std::atan2(dx, dy);
        turn = std::max(turn, offAxis * 180 / std::numbers::pi);
    }
    return turn;
}

FrameRect ScoredCardQuad::bounds() const
{
    return boundsOf(points);
}

// Sides of 630 and 600 differ by 4.8 % and ask for straightening. The turn is tested as well
// because a rotated rectangle has equal opposite sides and would pass both length tests.
bool ScoredCardQuad::needsPerspective() const
{
    const double top = scoredQuadDistance(points[1], points[0]);
    const double bottom = scoredQuadDistance(points[2], points[3]);
    const double left = scoredQuadDistance(points[3], points[0]);
    const double right = scoredQuadDistance(points[2], points[1]);
    return std::abs(top - bottom) / std::max({top, bottom, 1.0}) > 0.04 ||
           std::abs(left - right) / std::max({left, right, 1.0}) > 0.04 ||
           turnDegrees() > scoredQuadMaximumAxisAlignedTurnDegrees;
}

ScoredCardQuad ScoredCardQuad::axisAlignedCrop(FrameSize imageSize) const
{
    const auto box = bounds();
    const double padX = box.width * 0.02;
    const double padY = box.height * 0.02;
    const double minX = std::clamp(box.minX() - padX, 0.0, imageSize.width);
    const double maxX = std::clamp(box.maxX() + padX, 0.0, imageSize.width);
    const double minY = std::clamp(box.minY() - padY, 0.0, imageSize.height);
    const double maxY = std::clamp(box.maxY() + padY, 0.0, imageSize.height);
    FrameRect padded{minX, minY, maxX - minX, maxY - minY};
    const double height = padded.height <= 1 ? 1 : padded.height;
    // Trimming comes after padding and clamping, since clamping at the photo's edge can change the
    // shape. It cuts the longer direction and so stays inside the photo: a 700 × 880 box padded to
    // 728 × 915.2 is too wide and becomes 655.2 × 915.2.
    if (padded.width / height > scoredQuadCardAspect) {
        const double width = padded.height * scoredQuadCardAspect;
        padded = {padded.midX() - width / 2, padded.y, width, padded.height};
    } else {
        const double trimmed = padded.width / scoredQuadCardAspect;
        padded = {padded.x, padded.midY() - trimmed / 2, padded.width, trimmed};
    }
    return make(scoredQuadCorners(padded), imageSize, confidence);
}

ScoredCardQuad ScoredCardQuad::portraitFallback(FrameSize imageSize)
{
    const double boxWidth = imageSize.width * 0.92;
    const double boxHeight = imageSize.height * 0.92;
    double width = boxWidth;
    double height = boxWidth / scoredQuadCardAspect;
    // The width is tried first. For a 3000 × 4000 photo, 2760 would need a height of 3855, above
    // the 3680 allowed, so the height rules and the width becomes about 2635.
    if (height > boxHeight) {
        height = boxHeight;
        width = boxHeight * scoredQuadCardAspect;
    }
    const FrameRect box{(imageSize.width - width) / 2, (imageSize.height - height) / 2, width, height};
    return make(scoredQuadCorners(box), imageSize, 0);
}

ScoredCardQuad ScoredCardQuad::wholeImage(FrameSize imageSize)
{
    return make(scoredQuadCorners({0, 0, imageSize.width, imageSize.height}), imageSize, 1);
}

std::optional<ScoredCardQuad> bestCardQuad(const std::vector<DetectedCardQuad>& quads, FrameSize imageSize)
{
    std::vector<ScoredCardQuad> scored;
    for (const auto& quad : quads) {
        scored.push_back(ScoredCardQuad::make(quad.corners, imageSize, quad.confidence));
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    if (scored.empty()) {
        return std::nullopt;
    }
    return scored.front();
}

} // namespace tessavane

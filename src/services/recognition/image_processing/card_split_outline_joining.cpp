#include "services/recognition/image_processing/card_split_outline_joining.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace tessavane::CardSplitOutlineJoining {
namespace {

// The parts' shared sides lie this close to one line, and the parts this close to meeting along them (or overlapping),
// as shares of the larger part's shorter side: a shadow's penumbra sets the parts a few pixels apart, and a card's
// printed frame may close a part short of the shadow's edge.
constexpr double joiningLineReach = 0.015;
constexpr double joiningGapReach = 0.02;
// The joined outline reaches this much farther than either part: a shadow crossing the card's middle part leaves
// no part much more than three quarters of it, and a card joined with a thin band along one side is not a card.
constexpr double joiningLeastGrowth = 0.2;

using JoiningQuad = std::array<FramePoint, 4>;

double joiningDistance(const FramePoint& a, const FramePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double joiningDistanceFromLine(const FramePoint& point, const FramePoint& from, const FramePoint& to)
{
    const double length = std::max(joiningDistance(from, to), 1e-9);
    return std::abs((to.x - from.x) * (from.y - point.y) - (from.x - point.x) * (to.y - from.y)) / length;
}

double joiningShorterSide(const JoiningQuad& q)
{
    return std::min({joiningDistance(q[0], q[1]), joiningDistance(q[1], q[2]), joiningDistance(q[2], q[3]),
                     joiningDistance(q[3], q[0])});
}

// Clockwise as the photo shows it (y down), the corner nearest the photo's top-left first.
JoiningQuad joiningOrdered(JoiningQuad corners)
{
    const double turn = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                        (corners[1].y - corners[0].y) * (corners[2].x - corners[0].x);
    if (turn < 0) {
        std::swap(corners[1], corners[3]);
    }
    const auto first = std::min_element(corners.begin(), corners.end(),
                                        [](const auto& a, const auto& b) { return a.x + a.y < b.x + b.y; });
    std::rotate(corners.begin(), first, corners.end());
    return corners;
}

struct JoiningSide {
    FramePoint from;
    FramePoint to;
};

bool joiningOneLine(const JoiningSide& a, const JoiningSide& b, double reach)
{
    return joiningDistanceFromLine(b.from, a.from, a.to) <= reach &&
           joiningDistanceFromLine(b.to, a.from, a.to) <= reach &&
           joiningDistanceFromLine(a.from, b.from, b.to) <= reach &&
           joiningDistanceFromLine(a.to, b.from, b.to) <= reach;
}

// Of the four ends of two sides on one line, the two lying farthest apart along `direction`, nearer one first.
std::pair<FramePoint, FramePoint> joiningEnds(const JoiningSide& a, const JoiningSide& b, const FramePoint& direction)
{
    const std::array<FramePoint, 4> ends{a.from, a.to, b.from, b.to};
    const auto along = [&](const FramePoint& point) { return point.x * direction.x + point.y * direction.y; };
    const auto [nearest, farthest] = std::minmax_element(
        ends.begin(), ends.end(), [&](const auto& p, const auto& q) { return along(p) < along(q); });
    return {*nearest, *farthest};
}

// How far the quad reaches along `direction`: its nearest and farthest corner.
std::pair<double, double> joiningSpan(const JoiningQuad& q, const FramePoint& direction)
{
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (const auto& point : q) {
        const double along = point.x * direction.x + point.y * direction.y;
        least = std::min(least, along);
        most = std::max(most, along);
    }
    return {least, most};
}

// `a`'s sides from corners `s` and `s + 2` run on along `b`'s from `t` and `t + 2` (in either pairing): the joined
// outline spans both along those two lines.
std::optional<JoiningQuad> joiningAlong(const JoiningQuad& a, int s, const JoiningQuad& b, int t, bool crossed)
{
    const auto side = [](const JoiningQuad& q, int k) { return JoiningSide{q[k % 4], q[(k + 1) % 4]}; };
    const auto a1 = side(a, s);
    const auto a2 = side(a, s + 2);
    const auto b1 = side(b, crossed ? t + 2 : t);
    const auto b2 = side(b, crossed ? t : t + 2);
    const double scale = std::max(joiningShorterSide(a), joiningShorterSide(b));
    if (scale <= 1 || !joiningOneLine(a1, b1, joiningLineReach * scale) ||
        !joiningOneLine(a2, b2, joiningLineReach * scale)) {
        return std::nullopt;
    }
    const double length = std::max(joiningDistance(a1.from, a1.to), 1e-9);
    const FramePoint direction{(a1.to.x - a1.from.x) / length, (a1.to.y - a1.from.y) / length};
    const auto [aLeast, aMost] = joiningSpan(a, direction);
    const auto [bLeast, bMost] = joiningSpan(b, direction);
    const double gap = std::max(aLeast, bLeast) - std::min(aMost, bMost);
    const double joinedSpan = std::max(aMost, bMost) - std::min(aLeast, bLeast);
    const double partSpan = std::max(aMost - aLeast, bMost - bLeast);
    if (gap > joiningGapReach * scale || joinedSpan < partSpan + joiningLeastGrowth * scale) {
        return std::nullopt;
    }
    const auto [first, second] = joiningEnds(a1, b1, direction);
    const auto [third, fourth] = joiningEnds(a2, b2, direction);
    return joiningOrdered({first, second, fourth, third});
}

} // namespace

std::vector<DetectedCardQuad> joined(const std::vector<DetectedCardQuad>& parts)
{
    std::vector<DetectedCardQuad> wholes;
    for (std::size_t first = 0; first < parts.size(); ++first) {
        for (std::size_t second = first + 1; second < parts.size(); ++second) {
            for (int s = 0; s < 2; ++s) {
                for (int t = 0; t < 2; ++t) {
                    for (const bool crossed : {false, true}) {
                        if (const auto whole =
                                joiningAlong(parts[first].corners, s, parts[second].corners, t, crossed)) {
                            wholes.push_back({*whole, std::min(parts[first].confidence, parts[second].confidence),
                                              parts[first].continuesAlongLines || parts[second].continuesAlongLines});
                        }
                    }
                }
            }
        }
    }
    return wholes;
}

} // namespace tessavane::CardSplitOutlineJoining

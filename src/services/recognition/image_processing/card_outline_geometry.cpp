#include "services/recognition/image_processing/card_outline_geometry.h"

#include "services/recognition/image_processing/card_outline_measures.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <utility>
#include <vector>

namespace tessavane::CardOutlineGeometry {
namespace {

// An outline sharing the other's sides may reach past them by this share of the other's shorter side.
constexpr double geometryInsideSlack = 0.015;
// An outline whose every side lies this close to the photo's (share of the photo's side) hugs its border.
constexpr double geometryBorderHugReach = 0.03;
// An outline with a side this close to one of the photo's (share of the photo's side) may go on beyond the photo: a
// neighbour on a binder page, cut by the frame.
constexpr double geometryCutReach = 0.015;

std::vector<cv::Point2f> geometryPolygon(const ScoredCardQuad& quad)
{
    std::vector<cv::Point2f> points;
    for (const auto& point : quad.points) {
        points.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
    }
    return points;
}

} // namespace

bool inside(const ScoredCardQuad& inner, const ScoredCardQuad& outer)
{
    const auto polygon = geometryPolygon(outer);
    // An outline sharing the other's sides may reach a pixel or two past them.
    const auto box = outer.bounds();
    const double slack = geometryInsideSlack * std::min(box.width, box.height);
    return std::all_of(inner.points.begin(), inner.points.end(), [&](const FramePoint& point) {
        return cv::pointPolygonTest(polygon, cv::Point2f(static_cast<float>(point.x), static_cast<float>(point.y)),
                                    true) >= -slack;
    });
}

Placement placement(const ScoredCardQuad& inner, const ScoredCardQuad& outer)
{
    const auto sides = [](const ScoredCardQuad& quad) {
        const auto& p = quad.points;
        return std::pair((CardOutlineMeasures::distance(p[0], p[1]) + CardOutlineMeasures::distance(p[3], p[2])) / 2,
                         (CardOutlineMeasures::distance(p[0], p[3]) + CardOutlineMeasures::distance(p[1], p[2])) / 2);
    };
    const auto [innerAcross, innerDown] = sides(inner);
    const auto [outerAcross, outerDown] = sides(outer);
    const auto& p = outer.points;
    // The outer outline's longer axis: down its left side when it stands upright, along its top otherwise.
    const bool upright = outerDown >= outerAcross;
    const FramePoint from = p[0];
    const FramePoint to = upright ? p[3] : p[1];
    const double length = std::max(CardOutlineMeasures::distance(from, to), 1.0);
    const FramePoint axis{(to.x - from.x) / length, (to.y - from.y) / length};
    const auto innerCentre = centre(inner);
    const auto outerCentre = centre(outer);
    const double along = (innerCentre.x - outerCentre.x) * axis.x + (innerCentre.y - outerCentre.y) * axis.y;
    return {std::max(innerAcross, innerDown) / std::max(std::min(outerAcross, outerDown), 1.0),
            std::abs(along) / length};
}

bool hugsBorder(const ScoredCardQuad& quad, const FrameSize& size)
{
    const double reachX = geometryBorderHugReach * size.width;
    const double reachY = geometryBorderHugReach * size.height;
    return std::all_of(quad.points.begin(), quad.points.end(), [&](const FramePoint& point) {
        return (point.x <= reachX || point.x >= size.width - reachX) &&
               (point.y <= reachY || point.y >= size.height - reachY);
    });
}

// Two neighbouring corners lie along the same edge of the photo.
bool cutByPhotoEdge(const ScoredCardQuad& quad, const FrameSize& size)
{
    const double reachX = geometryCutReach * size.width;
    const double reachY = geometryCutReach * size.height;
    const auto near = [&](const FramePoint& point, int edge) {
        switch (edge) {
        case 0:
            return point.x <= reachX;
        case 1:
            return point.y <= reachY;
        case 2:
            return point.x >= size.width - reachX;
        default:
            return point.y >= size.height - reachY;
        }
    };
    for (int side = 0; side < 4; ++side) {
        const auto& from = quad.points[side];
        const auto& to = quad.points[(side + 1) % 4];
        for (int edge = 0; edge < 4; ++edge) {
            if (near(from, edge) && near(to, edge)) {
                return true;
            }
        }
    }
    return false;
}

// A corner lies on the photo's edge or beyond it.
bool reachesPhotoEdge(const ScoredCardQuad& quad, const FrameSize& size)
{
    const double reachX = geometryCutReach * size.width;
    const double reachY = geometryCutReach * size.height;
    return std::any_of(quad.points.begin(), quad.points.end(), [&](const FramePoint& point) {
        return point.x <= reachX || point.y <= reachY || point.x >= size.width - reachX ||
               point.y >= size.height - reachY;
    });
}

FramePoint centre(const ScoredCardQuad& quad)
{
    FramePoint centre;
    for (const auto& corner : quad.points) {
        centre.x += corner.x / 4;
        centre.y += corner.y / 4;
    }
    return centre;
}

bool contains(const ScoredCardQuad& quad, const FramePoint& point)
{
    return cv::pointPolygonTest(geometryPolygon(quad),
                                cv::Point2f(static_cast<float>(point.x), static_cast<float>(point.y)), false) >= 0;
}

// The distance of `point` from the line through `from` and `to`.
double distanceFromLine(const FramePoint& point, const FramePoint& from, const FramePoint& to)
{
    const double length = std::max(CardOutlineMeasures::distance(from, to), 1e-9);
    return std::abs((to.x - from.x) * (from.y - point.y) - (from.x - point.x) * (to.y - from.y)) / length;
}

// Every corner of `a` within `reachShare` of `b`'s shorter side of `b`'s own, `a` counted from `b`'s first corner or,
// with `anyStart`, from any of its corners.
bool cornersWithin(const std::array<FramePoint, 4>& a, const std::array<FramePoint, 4>& b, double reachShare,
                   bool anyStart)
{
    const double reach =
        reachShare * std::min(CardOutlineMeasures::distance(b[0], b[1]), CardOutlineMeasures::distance(b[0], b[3]));
    for (int start = 0; start < (anyStart ? 4 : 1); ++start) {
        bool same = true;
        for (int corner = 0; corner < 4 && same; ++corner) {
            same = CardOutlineMeasures::distance(a[(corner + start) % 4], b[corner]) <= reach;
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// Of the area the two outlines cover together, the share they both cover.
double overlap(const ScoredCardQuad& a, const ScoredCardQuad& b)
{
    const auto first = geometryPolygon(a);
    const auto second = geometryPolygon(b);
    std::vector<cv::Point2f> common;
    const double both = cv::intersectConvexConvex(first, second, common);
    const double either = cv::contourArea(first) + cv::contourArea(second) - both;
    return either <= 1e-9 ? 0 : both / either;
}

} // namespace tessavane::CardOutlineGeometry

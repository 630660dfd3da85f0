#pragma once

#include "services/recognition/image_processing/scored_card_quad.h"

#include <array>

// Where outlines lie: on one another and on the photo's edges. Corners in photo pixels, clockwise from the top-left.
namespace tessavane::CardOutlineGeometry {

// Where one outline sits on another, along the other's own axes.
struct Placement {
    // The inner outline's longer side ÷ the outer one's shorter side.
    double spanAcross = 0;
    // How far the inner outline's centre lies from the outer one's along its longer axis, as a share of that side.
    double offsetAlong = 0;
};

// Every corner of `inner` lies inside `outer`, or past its sides by a pixel or two.
bool inside(const ScoredCardQuad& inner, const ScoredCardQuad& outer);
Placement placement(const ScoredCardQuad& inner, const ScoredCardQuad& outer);
FramePoint centre(const ScoredCardQuad& quad);
bool contains(const ScoredCardQuad& quad, const FramePoint& point);
// Of the area the two outlines cover together, the share they both cover.
double overlap(const ScoredCardQuad& a, const ScoredCardQuad& b);
// The distance of `point` from the line through `from` and `to`.
double distanceFromLine(const FramePoint& point, const FramePoint& from, const FramePoint& to);
// Every corner of `a` within `reachShare` of `b`'s shorter side of `b`'s own, `a` counted from `b`'s first corner or,
// with `anyStart`, from any of its corners.
bool cornersWithin(const std::array<FramePoint, 4>& a, const std::array<FramePoint, 4>& b, double reachShare,
                   bool anyStart);

// Every corner lies at the photo's border.
bool hugsBorder(const ScoredCardQuad& quad, const FrameSize& size);
// Two neighbouring corners lie along the same edge of the photo.
bool cutByPhotoEdge(const ScoredCardQuad& quad, const FrameSize& size);
// A corner lies on the photo's edge or beyond it.
bool reachesPhotoEdge(const ScoredCardQuad& quad, const FrameSize& size);

} // namespace tessavane::CardOutlineGeometry

#pragma once

#include "models/scanning/frame_geometry.h"
#include "services/images/codec/image_bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessavane {

// One card-like outline in an upright image.
struct DetectedCardQuad {
    // Top-left, top-right, bottom-right, bottom-left, in pixels of the image, origin at its top-left corner.
    std::array<FramePoint, 4> corners;
    // 0...1: the share of the outline's perimeter that lies on an edge of the image.
    double confidence = 0;
    // Its sides go on past its corners along longer lines: a tile of a grid, a square of ruled paper, a card among
    // its neighbours on a binder page.
    bool continuesAlongLines = false;
};

// What a quadrilateral must look like to count as a rectangle seen in perspective.
struct CardQuadDetectionLimits {
    // Shorter side ÷ longer side, both inclusive.
    double minimumAspectRatio = 0.45;
    double maximumAspectRatio = 0.95;
    // The shorter side as a share of the image's smaller dimension.
    double minimumSize = 0.18;
    // How far each corner may be from a right angle, in degrees.
    double quadratureToleranceDegrees = 22;
    int maximumResults = 8;
    // Also seek outlines among the long straight runs of contours that close around more than one shape (a card
    // touching clutter); slower, and offering more shapes that are not a card, so asked for only when nothing else
    // was found.
    bool followStraightRuns = false;
    // When set, only contours whose bounds hold this box (photo pixels) are followed along their straight runs: the
    // search for a card around an outline already found, at a fraction of the cost of following every contour.
    std::optional<FrameRect> straightRunsAround;
    // When set, only outlines from the straight runs of all the contours inside this box (photo pixels) paired
    // together are sought: a card whose outline merged with a sheet under it, its sides spread over the contours of
    // the merged shape and of what the sheet shows around the card.
    std::optional<FrameRect> straightRunsWithin;
    // Also offer outlines whose sides go on along longer lines, after all the others, marked as such; left out
    // otherwise.
    bool keepContinuedOutlines = false;
};

// Finds rectangles (cards, mostly) in a picture from its edges: contours of the edge map approximated by convex
// four-corner polygons whose sides are then fitted to the contour points. Stateless; safe from any thread.
namespace CardQuadDetector {

// The quads of `image`, highest confidence first, at most `limits.maximumResults`.
std::vector<DetectedCardQuad> detect(const ImageBitmap& image, const CardQuadDetectionLimits& limits = {});

struct PreparedEdges;

// A picture's edge maps, their contours and the contours' outlines with fitted sides, found once: several searches
// of one picture with different limits then share them instead of finding them again. A picture small enough to be
// searched as it is stays referenced, not copied: it must outlive what is prepared from it. Read-only once made; safe
// to share between threads.
class PreparedPicture {
public:
    explicit PreparedPicture(std::shared_ptr<const PreparedEdges> edges);

    const PreparedEdges* edges() const { return m_edges.get(); }

private:
    std::shared_ptr<const PreparedEdges> m_edges;
};

PreparedPicture prepare(const ImageBitmap& image);

// The same as `detect(image, limits)` for the picture `picture` was prepared from.
std::vector<DetectedCardQuad> detect(const PreparedPicture& picture, const CardQuadDetectionLimits& limits = {});

// The same on 8-bit R, G, B pixels, `bytesPerRow` apart (at least width × 3).
std::vector<DetectedCardQuad> detectInRGB(std::span<const std::uint8_t> rgb, int width, int height, int bytesPerRow,
                                          const CardQuadDetectionLimits& limits = {});

} // namespace CardQuadDetector

} // namespace tessavane

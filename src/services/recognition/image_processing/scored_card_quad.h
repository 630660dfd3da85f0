#pragma once

#include "models/scanning/frame_geometry.h"
#include "services/recognition/image_processing/card_quad_detector.h"

#include <array>
#include <optional>
#include <vector>

namespace tessavane {

// A card outline in an upright photo with the measures that rank it against other outlines.
struct ScoredCardQuad {
    // Top-left, top-right, bottom-right, bottom-left, in photo pixels, origin top-left.
    std::array<FramePoint, 4> points;
    // max(left edge × top edge, 1) ÷ the photo's area.
    double coverage = 0;
    double score = 0;
    double confidence = 0;
    // The shorter of the left and top edges ÷ the longer one: a landscape outline measures like its portrait twin.
    double aspectRatio = 0;

    // The only way to build one: the measures follow from the points and the photo's size.
    static ScoredCardQuad make(const std::array<FramePoint, 4>& points, FrameSize imageSize, double confidence);

    // Covers at least 15 % of the photo and its aspect is within 0.22 of 63:88: a detected outline is used only then.
    bool isUsableCardOutline() const;
    // The bounding box of the points.
    FrameRect bounds() const;
    // How far the side most off its axis (top and bottom across, left and right down) is turned, in degrees.
    double turnDegrees() const;
    // Opposite sides differ by more than 4 %, or a side is turned more than 1°: the outline is straightened with its
    // own corners, otherwise its bounding box is cut out instead (a turned card's box would keep it askew, with the
    // surface in its corners).
    bool needsPerspective() const;
    // The bounding box padded by 2 % of its extent on each side (kept inside the photo), trimmed about its centre to
    // the card aspect 63:88, with this quad's confidence.
    ScoredCardQuad axisAlignedCrop(FrameSize imageSize) const;

    // The largest centred 63:88 portrait box inside 92 % of each side of the photo; confidence 0.
    static ScoredCardQuad portraitFallback(FrameSize imageSize);
    // The whole photo; confidence 1.
    static ScoredCardQuad wholeImage(FrameSize imageSize);
};

// The detected outline that looks most like a card centred in the photo; on equal scores the detector's earlier one.
std::optional<ScoredCardQuad> bestCardQuad(const std::vector<DetectedCardQuad>& quads, FrameSize imageSize);

} // namespace tessavane

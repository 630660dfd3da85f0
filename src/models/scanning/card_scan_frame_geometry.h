#pragma once

#include "models/scanning/frame_geometry.h"

#include <optional>

namespace tessavane {

// How a picture is drawn into a frame: whole and letterboxed, or covering the frame and cut.
enum class PreviewContentMode { fit, fill };

// The eight EXIF orientation values of a picture.
enum class ImageOrientation {
    up = 1,
    upMirrored = 2,
    down = 3,
    downMirrored = 4,
    leftMirrored = 5,
    right = 6,
    rightMirrored = 7,
    left = 8,
};

// Where a card sits in a camera picture, and how rectangles move between a preview and its picture. A normalized
// rectangle is in fractions of the picture's width and height, the whole picture being (0, 0, 1, 1).
namespace CardScanFrameGeometry {

// Width divided by height of a 63 × 88 card.
inline constexpr double cardAspectRatio = 63.0 / 88.0;

// The default card frame of a picture, normalized: centred, as wide as 62 % of it unless that is taller than 78 %.
FrameRect standard(FrameSize sourceSize);
// The same default card frame in pixels of a picture of that size; the zero rectangle when a side is not positive.
FrameRect standardInPixels(FrameSize sourceSize);
// The part of a normalized rectangle inside the unit square, or the zero rectangle.
FrameRect clampedUnit(const FrameRect& rect);
// Where a picture is drawn in an area, in area points; the zero rectangle when a side is not positive.
FrameRect displayedImageRect(FrameSize sourceSize, FrameSize area, PreviewContentMode mode);
// A normalized rectangle of a picture, as it is once the picture is turned upright.
FrameRect transformed(const FrameRect& rect, ImageOrientation orientation);
// The marquee, normalized to the visible preview, in pixels of a still that fills the preview. Not clamped.
FrameRect mappedMarquee(FrameSize preview, FrameSize still, std::optional<FrameRect> normalizedMarquee);
// The default marquee of a preview, normalized to the picture.
FrameRect previewMarqueeNormalizedRect(FrameSize sourceSize, FrameSize previewSize, PreviewContentMode mode);
// A rectangle in preview points as a normalized rectangle of the picture; not clamped.
FrameRect normalizedSourceRect(const FrameRect& previewRect, FrameSize sourceSize, FrameSize previewSize,
                               PreviewContentMode mode);

} // namespace CardScanFrameGeometry

} // namespace tessavane

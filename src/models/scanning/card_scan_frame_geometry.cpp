/*
 * Places card frames in pictures and converts rectangles between preview points, picture fractions
 * and still pixels. The default frame is worked out in pixels by one helper and divided by the
 * picture size where fractions are wanted. Preview conversions first find where the picture is
 * drawn, then measure from that drawn rectangle, which may reach past the preview in fill mode.
 * Sizes are checked before they are used as divisors.
 */
#include "models/scanning/card_scan_frame_geometry.h"

namespace tessavane::CardScanFrameGeometry {
namespace {

// Tries the width limit first and falls back to the height limit, keeping the card's proportions.
// For 1000 × 1000, width 620 would need height 866, above 780, so the frame becomes about 558 ×
// 780 at (221, 110).
FrameRect defaultFrame(FrameSize size)
{
    double width = 0.62 * size.width;
    double height = width / cardAspectRatio;
    if (0.78 * size.height < height) {
        height = 0.78 * size.height;
        width = height * cardAspectRatio;
    }
    return {(size.width - width) / 2, (size.height - height) / 2, width, height};
}

bool hasArea(const FrameRect& rect)
{
    return rect.width > 0 && rect.height > 0;
}

} // namespace

FrameRect standard(FrameSize sourceSize)
{
    if (sourceSize.width <= 0 || sourceSize.height <= 0) {
        return {};
    }
    const FrameRect frame = defaultFrame(sourceSize);
    return {frame.x / sourceSize.width, frame.y / sourceSize.height, frame.width / sourceSize.width,
            frame.height / sourceSize.height};
}

FrameRect standardInPixels(FrameSize sourceSize)
{
    if (sourceSize.width <= 0 || sourceSize.height <= 0) {
        return {};
    }
    return defaultFrame(sourceSize);
}

// The near edge is cut before the far one, because the far cut measures from the moved origin.
// With x -0.2 and width 0.5, x becomes 0 and width 0.3. A rectangle wholly outside ends with a
// width or height of zero or less and gives the zero rectangle.
FrameRect clampedUnit(const FrameRect& rect)
{
    FrameRect result = rect;
    if (result.x < 0) {
        result.width = rect.x + rect.width;
        result.x = 0;
    }
    if (result.x + result.width > 1) {
        result.width = 1 - result.x;
    }
    if (result.width <= 0) {
        return {};
    }
    if (result.y < 0) {
        result.height = rect.y + rect.height;
        result.y = 0;
    }
    if (result.y + result.height > 1) {
        result.height = 1 - result.y;
    }
    if (result.height <= 0) {
        return {};
    }
    return result;
}

FrameRect displayedImageRect(FrameSize sourceSize, FrameSize area, PreviewContentMode mode)
{
    if (sourceSize.width <= 0 || sourceSize.height <= 0 || area.width <= 0 || area.height <= 0) {
        return {};
    }
    const double imageAspect = sourceSize.width / sourceSize.height;
    const double areaAspect = area.width / area.height;
    // Fit and fill choose opposite sides to match. A 400 × 300 picture in a 200 × 200 area is
    // drawn by fit at (0, 25) as 200 × 150, and by fill at about (-33, 0) as 267 × 200, its sides
    // lying outside the area.
    const bool fullWidth = mode == PreviewContentMode::fit ? areaAspect < imageAspect : areaAspect >= imageAspect;
    if (fullWidth) {
        const double height = area.width / imageAspect;
        return {0, (area.height - height) / 2, area.width, height};
    }
    const double width = imageAspect * area.height;
    return {(area.width - width) / 2, 0, width, area.height};
}

// Works on normalized rectangles, so a flip is a subtraction from 1, and the far edge becomes the
// near one: mirroring x 0.1 with width 0.3 gives x 0.6. Orientations that exchange the axes also
// exchange width and height.
FrameRect transformed(const FrameRect& rect, ImageOrientation orientation)
{
    const double width = rect.width;
    const double height = rect.height;
    switch (orientation) {
    case ImageOrientation::upMirrored:
        return {1 - rect.maxX(), rect.minY(), width, height};
    case ImageOrientation::down:
        return {1 - rect.maxX(), 1 - rect.maxY(), width, height};
    case ImageOrientation::downMirrored:
        return {rect.minX(), 1 - rect.maxY(), width, height};
    case ImageOrientation::leftMirrored:
        return {rect.minY(), rect.minX(), height, width};
    case ImageOrientation::right:
        return {rect.minY(), 1 - rect.maxX(), height, width};
    case ImageOrientation::rightMirrored:
        return {1 - rect.maxY(), 1 - rect.maxX(), height, width};
    case ImageOrientation::left:
        return {1 - rect.maxY(), rect.minX(), height, width};
    case ImageOrientation::up:
        break;
    }
    return rect;
}

// Lays the still over the preview, finds the part that shows, scales it to still pixels and places
// the marquee inside it. A 400 × 400 still over a 100 × 200 preview is drawn at (-50, 0) as 200 ×
// 200, so its visible part is (100, 0, 200, 400) in still pixels.
FrameRect mappedMarquee(FrameSize preview, FrameSize still, std::optional<FrameRect> normalizedMarquee)
{
    FrameRect filled;
    if (still.width > 0 && still.height > 0 && preview.width > 0 && preview.height > 0) {
        const double stillAspect = still.width / still.height;
        if (preview.width / preview.height < stillAspect) {
            filled = {(preview.width - preview.height * stillAspect) / 2, 0, preview.height * stillAspect,
                      preview.height};
        } else {
            filled = {0, (preview.height - preview.width / stillAspect) / 2, preview.width,
                      preview.width / stillAspect};
        }
    }
    if (hasArea(filled)) {
        const FrameRect visible = filled.intersected({0, 0, preview.width, preview.height});
        const double scaleX = still.width / filled.width;
        const double scaleY = still.height / filled.height;
        const FrameRect inStill{(visible.minX() - filled.minX()) * scaleX, (visible.minY() - filled.minY()) * scaleY,
                                visible.width * scaleX, visible.height * scaleY};
        const FrameRect marquee = normalizedMarquee.value_or(standard(preview));
        return {inStill.minX() + marquee.x * inStill.width, inStill.minY() + marquee.y * inStill.height,
                marquee.width * inStill.width, marquee.height * inStill.height};
    }
    // Reached when either size lacks a positive side. A usable still then gets its own default
    // frame, and the marquee passed in is not used.
    if (still.width <= 0 || still.height <= 0) {
        return {};
    }
    return defaultFrame(still);
}

FrameRect previewMarqueeNormalizedRect(FrameSize sourceSize, FrameSize previewSize, PreviewContentMode mode)
{
    const FrameRect displayed = displayedImageRect(sourceSize, previewSize, mode);
    const FrameRect visible = displayed.intersected({0, 0, previewSize.width, previewSize.height});
    // Pictures or visible parts of one point or less take the default frame below instead.
    if (displayed.width > 1 && displayed.height > 1 && visible.width > 1 && visible.height > 1) {
        double width = 0.84 * visible.width;
        double height = width / cardAspectRatio;
        if (0.86 * visible.height < height) {
            height = 0.86 * visible.height;
            width = height * cardAspectRatio;
        }
        // Offsets run from the drawn picture's corner, not the preview's, because the result is a
        // fraction of the whole picture, including what fill cuts off.
        const double x = (visible.minX() - displayed.minX()) + (visible.width - width) / 2;
        const double y = (visible.minY() - displayed.minY()) + (visible.height - height) / 2;
        return {x / displayed.width, y / displayed.height, width / displayed.width, height / displayed.height};
    }
    return standard(sourceSize.width > 1 ? sourceSize : previewSize);
}

FrameRect normalizedSourceRect(const FrameRect& previewRect, FrameSize sourceSize, FrameSize previewSize,
                               PreviewContentMode mode)
{
    const FrameRect displayed = displayedImageRect(sourceSize, previewSize, mode);
    if (!hasArea(displayed)) {
        return {};
    }
    // Points beside a letterboxed picture come out below 0 or above 1.
    return {(previewRect.minX() - displayed.minX()) / displayed.width,
            (previewRect.minY() - displayed.minY()) / displayed.height, previewRect.width / displayed.width,
            previewRect.height / displayed.height};
}

} // namespace tessavane::CardScanFrameGeometry

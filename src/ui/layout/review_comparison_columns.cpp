/*
 * Works out one image size shared by both pictures and the frames of the eight parts, then applies
 * those frames to the layout's items. The arithmetic in frames is static and sees the parts only
 * through callbacks, so it can run without widgets. framesForWidth builds the callbacks from the
 * items; heightForWidth and setGeometry both go through it, so the reported height and the placed
 * frames follow from the same calculation. The part order ties items, callbacks and frames
 * together.
 */
#include "ui/layout/review_comparison_columns.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tessavane {

namespace ReviewComparisonImageMetrics {
namespace {

constexpr double minimumSideBySideWidth = 120;
constexpr double heightReserve = 460;
constexpr double smallestHeightCap = 110;
constexpr double columnGap = 12;
constexpr double tolerance = 0.5;

} // namespace

// Picks the arrangement from the width first, then caps the image by height. With controls 80
// wide, side by side needs 80 + 24 + 240 = 344, less the 0.5 tolerance; without controls it needs
// 252.
Layout layout(double width, std::optional<double> height, double actionColumnWidth)
{
    Layout result;
    const bool hasControls = actionColumnWidth > tolerance;
    const double besidesImages = hasControls ? actionColumnWidth + 2 * columnGap : columnGap;
    result.isSideBySide = hasControls
                              ? actionColumnWidth + 2 * columnGap + 2 * minimumSideBySideWidth <= width + tolerance
                              : width >= 2 * minimumSideBySideWidth + columnGap;
    if (result.isSideBySide) {
        const double rest = width - besidesImages;
        const double half = rest / 2;
        // The tolerance can admit a width whose half falls just short: 343.5 with controls of 80
        // gives 119.75, which is raised to 120.
        result.imageWidth =
            rest < 0 || half < minimumSideBySideWidth ? minimumSideBySideWidth : std::min(half, maximumImageWidth);
    } else {
        result.imageWidth = std::min(std::max(width, 0.0), maximumImageWidth);
    }
    const double ideal = result.imageWidth / cardAspectRatio;
    result.imageHeight = std::min(ideal, maximumImageHeight);
    // A missing or non-positive height leaves the image uncapped by it. A height of 700 gives a
    // cap of 240; 500 would give 40, so the floor of 110 applies.
    if (height && *height > 0) {
        const double cap = *height - heightReserve;
        result.imageHeight = std::min(result.imageHeight, cap >= smallestHeightCap ? cap : smallestHeightCap);
    }
    // A capped height narrows the image to keep the card's proportions: 240 high becomes about
    // 171.8 wide. Differences within the tolerance leave the width alone.
    if (result.imageHeight + tolerance < ideal && result.imageWidth > 0) {
        result.imageWidth = result.imageHeight * cardAspectRatio;
    }
    result.columnSpacing = columnGap;
    return result;
}

} // namespace ReviewComparisonImageMetrics

namespace {

constexpr double verticalGap = 8;
constexpr double controlGap = 84;

// The values are the item positions, 0 to 7, so the order must match the order in which the parts
// are added. The enum is unscoped so that a part converts to the int the callbacks take.
enum Part {
    catalogTitle,
    catalogImage,
    catalogFooter,
    scanTitle,
    confirmControl,
    rejectControl,
    scanImage,
    scanAction
};

// An empty row brings no gap with it, so a missing footer or title leaves no blank strip.
double gapAfter(double height)
{
    return height > 0 ? verticalGap : 0;
}

} // namespace

QRectF ReviewComparisonColumnFrames::frameOfPart(int position) const
{
    // The Part qualifier is required, since the bare names mean the frame members here. A position
    // outside 0 to 7 gives an empty rectangle.
    switch (position) {
    case Part::catalogTitle:
        return catalogTitle;
    case Part::catalogImage:
        return catalogImage;
    case Part::catalogFooter:
        return catalogFooter;
    case Part::scanTitle:
        return scanTitle;
    case Part::confirmControl:
        return confirmControl;
    case Part::rejectControl:
        return rejectControl;
    case Part::scanImage:
        return scanImage;
    case Part::scanAction:
        return scanAction;
    default:
        return {};
    }
}

ReviewComparisonColumnFrames ReviewComparisonColumns::frames(double width, std::optional<double> availableHeight,
                                                             int count, const Measurements& measure)
{
    ReviewComparisonColumnFrames frames;
    frames.size = QSizeF(0, 0);
    // Must come before any measuring: the callbacks from framesForWidth index the items without a
    // bounds check and rely on there being eight.
    if (count != partCount) {
        return frames;
    }
    const QSizeF confirm = measure.idealSize(Part::confirmControl);
    const QSizeF reject = measure.idealSize(Part::rejectControl);
    // The controls count as a pair: if either is 1 or less in width or height, both keep empty
    // frames and take no space.
    const bool hasControls = confirm.width() > 1 && confirm.height() > 1 && reject.width() > 1 && reject.height() > 1;
    const double controlWidth = std::max(confirm.width(), reject.width());
    const double actionWidth = hasControls ? controlWidth : 0;
    const std::optional<double> height =
        availableHeight && *availableHeight > 0 ? availableHeight : std::optional<double>();

    double measuring = width > 1 ? width : 1;
    // A first pass just to learn the arrangement, because the width at which text wraps depends on
    // it.
    const auto probe = ReviewComparisonImageMetrics::layout(measuring, height, actionWidth);
    if (probe.isSideBySide) {
        // At the width a column is given, its gaps taken out: a text measured wider wraps into fewer lines than it
        // is then drawn in, and its last line is cut off.
        const double gaps = hasControls ? 2 * probe.columnSpacing : probe.columnSpacing;
        // This matches the column width computed further down: at 800 with controls of 80, (800 -
        // 80 - 24) / 2 = 348, and there the image's 200 plus half of the remaining 296 is also
        // 348.
        measuring = std::max((measuring - actionWidth - gaps) / 2, probe.imageWidth);
    }
    const double catalogTitleHeight = measure.heightForWidth(Part::catalogTitle, measuring);
    const double scanTitleHeight = measure.heightForWidth(Part::scanTitle, measuring);
    const double footerHeight = measure.heightForWidth(Part::catalogFooter, measuring);
    const double actionHeight = measure.heightForWidth(Part::scanAction, measuring);

    const double total = std::max(width, 0.0);
    const auto metrics = ReviewComparisonImageMetrics::layout(total, height, actionWidth);
    const double imageWidth = metrics.imageWidth;
    const double imageHeight = metrics.imageHeight;
    const double spacing = metrics.columnSpacing;
    frames.isSideBySide = metrics.isSideBySide;

    if (metrics.isSideBySide) {
        const double gaps = hasControls ? 2 * spacing : spacing;
        // Width beyond the images, controls and gaps is shared by the two columns. It would be
        // slightly negative where the tolerance let a narrow width through, hence the clamp.
        const double rest = std::max(0.0, total - (actionWidth + 2 * imageWidth + gaps));
        const double leftWidth = imageWidth + rest / 2;
        const double rightWidth = imageWidth + (rest - rest / 2);
        const double controlX = leftWidth + spacing;
        const double rightX = hasControls ? controlX + actionWidth + spacing : controlX;
        // Both images start at the same height, under the taller title: titles of 20 and 40 put
        // them at 48.
        const double headerHeight = std::max(catalogTitleHeight, scanTitleHeight);
        const double imageY = headerHeight > 0 ? headerHeight + verticalGap : 0;

        frames.catalogTitle = QRectF(0, 0, leftWidth, catalogTitleHeight);
        frames.scanTitle = QRectF(rightX, 0, rightWidth, scanTitleHeight);
        frames.catalogImage =
            QRectF(imageWidth < leftWidth ? (leftWidth - imageWidth) / 2 : 0, imageY, imageWidth, imageHeight);
        const double scanInset = (rightWidth - imageWidth) / 2;
        frames.scanImage = QRectF(scanInset < 0 ? rightX : rightX + scanInset, imageY, imageWidth, imageHeight);
        if (hasControls) {
            // Centred on the image's height, or aligned with its top when the control is taller.
            // With the image at 48 and 240 high, a control 40 high sits at 148 and ends at 188,
            // which puts the reject control at 272.
            frames.confirmControl =
                QRectF(controlX + std::max(0.0, (controlWidth - confirm.width()) / 2),
                       imageY + std::max(0.0, (imageHeight - confirm.height()) / 2), confirm.width(), confirm.height());
            frames.rejectControl = QRectF(controlX + std::max(0.0, (controlWidth - reject.width()) / 2),
                                          frames.confirmControl.bottom() + controlGap, reject.width(), reject.height());
        }
        const double below = imageY + imageHeight;
        frames.catalogFooter = QRectF(0, below + gapAfter(footerHeight), leftWidth, footerHeight);
        frames.scanAction = QRectF(rightX, below + gapAfter(actionHeight), rightWidth, actionHeight);
        // The reject control hangs from the confirm control and can end below the images and
        // footers, so it counts towards the height. Without controls its empty frame has bottom 0
        // and changes nothing.
        frames.size = QSizeF(total, std::max({frames.catalogFooter.bottom(), frames.scanAction.bottom(),
                                              frames.rejectControl.bottom(), frames.catalogImage.bottom()}));
        return frames;
    }

    // One column from here on, stacked by a running bottom edge: catalog title, image and footer,
    // then any controls, then the scan parts.
    const double imageX = std::max(0.0, (total - imageWidth) / 2);
    frames.catalogTitle = QRectF(0, 0, total, catalogTitleHeight);
    const double imageY = catalogTitleHeight > 0 ? catalogTitleHeight + verticalGap : 0;
    frames.catalogImage = QRectF(imageX, imageY, imageWidth, imageHeight);
    frames.catalogFooter = QRectF(0, imageY + imageHeight + gapAfter(footerHeight), total, footerHeight);
    double next = frames.catalogFooter.bottom();
    if (hasControls) {
        frames.confirmControl =
            QRectF(std::max(0.0, (total - confirm.width()) / 2), next + verticalGap, confirm.width(), confirm.height());
        frames.rejectControl = QRectF(std::max(0.0, (total - reject.width()) / 2),
                                      frames.confirmControl.bottom() + controlGap, reject.width(), reject.height());
        next = frames.rejectControl.bottom() + verticalGap;
    }
    // Without controls the scan title starts right at the footer's bottom edge, as the gap before
    // it is added only after the reject control.
    frames.scanTitle = QRectF(0, next, total, scanTitleHeight);
    frames.scanImage = QRectF(imageX, next + scanTitleHeight + gapAfter(scanTitleHeight), imageWidth, imageHeight);
    frames.scanAction = QRectF(0, frames.scanImage.bottom() + gapAfter(actionHeight), total, actionHeight);
    frames.size = QSizeF(total, frames.scanAction.bottom());
    return frames;
}

ReviewComparisonColumns::ReviewComparisonColumns(double availableHeight, QWidget* parent)
    : QLayout(parent)
    , m_availableHeight(availableHeight)
{
    setContentsMargins(0, 0, 0, 0);
}

ReviewComparisonColumns::~ReviewComparisonColumns()
{
    for (QLayoutItem* item : m_items) {
        delete item;
    }
}

void ReviewComparisonColumns::setAvailableHeight(double availableHeight)
{
    m_availableHeight = availableHeight;
    // The image cap depends on this height, so earlier size answers no longer hold.
    invalidate();
}

void ReviewComparisonColumns::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
}

int ReviewComparisonColumns::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* ReviewComparisonColumns::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* ReviewComparisonColumns::takeAt(int index)
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
    // The caller now owns the item, and the destructor will not delete it.
    m_items.erase(m_items.begin() + index);
    return item;
}

ReviewComparisonColumnFrames ReviewComparisonColumns::framesForWidth(double width) const
{
    Measurements measure;
    // A hidden widget's item reports a zero size hint, which is how hiding one control removes the
    // space for both.
    measure.idealSize = [this](int position) {
        return QSizeF(m_items[static_cast<std::size_t>(position)]->sizeHint());
    };
    measure.heightForWidth = [this](int position, double atWidth) -> double {
        QLayoutItem* item = m_items[static_cast<std::size_t>(position)];
        // Hidden text rows must measure 0 so that their gaps disappear too.
        if (item->isEmpty()) {
            return 0;
        }
        return item->hasHeightForWidth() ? item->heightForWidth(static_cast<int>(std::ceil(atWidth)))
                                         : item->sizeHint().height();
    };
    return frames(width, m_availableHeight, count(), measure);
}

QSize ReviewComparisonColumns::sizeHint() const
{
    // The hint uses the width last given through setGeometry; before that it is computed for width
    // 0.
    const QRect area = geometry();
    const int width = area.width() > 0 ? area.width() : 0;
    return QSize(width, heightForWidth(width));
}

QSize ReviewComparisonColumns::minimumSize() const
{
    return QSize(0, 0);
}

bool ReviewComparisonColumns::hasHeightForWidth() const
{
    return true;
}

int ReviewComparisonColumns::heightForWidth(int width) const
{
    // Rounded up so that a fractional height, such as 276.6, is not cut short.
    return static_cast<int>(std::ceil(framesForWidth(std::max(width, 0)).size.height()));
}

void ReviewComparisonColumns::setGeometry(const QRect& rect)
{
    // The base class stores the rectangle that sizeHint reads back through geometry.
    QLayout::setGeometry(rect);
    // Until all eight parts are present, those added so far are collapsed to nothing at the corner
    // instead of keeping stale positions.
    if (count() != partCount) {
        for (int index = 0; index < std::min(count(), partCount); ++index) {
            m_items[static_cast<std::size_t>(index)]->setGeometry(QRect(rect.topLeft(), QSize(0, 0)));
        }
        return;
    }
    const ReviewComparisonColumnFrames placed = framesForWidth(rect.width());
    for (int index = 0; index < partCount; ++index) {
        // Frames are relative to the layout's corner, so they are shifted to its position in the
        // parent before rounding to pixels.
        const QRectF frame = placed.frameOfPart(index).translated(rect.topLeft());
        m_items[static_cast<std::size_t>(index)]->setGeometry(frame.toRect());
    }
}

} // namespace tessavane

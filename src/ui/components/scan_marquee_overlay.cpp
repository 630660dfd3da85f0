/*
 * Keeps a movable frame in unit coordinates of a picture and maps it to overlay points whenever it
 * is placed, painted or dragged. Child widgets without drawing of their own catch the mouse, while
 * the overlay paints the dimming, border, labels and handles itself. A drag area reports its
 * translation since the press to dragChanged, which turns it into a normalized step, changes the
 * frame, moves the children and then emits the new state. Any change that affects the guide or
 * what is shown must run placeChildren as well as update, or the mouse areas and the drawing drift
 * apart.
 */
#include "ui/components/scan_marquee_overlay.h"

#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_typography.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double handleDiameter = 18;
constexpr double borderRadius = 10;

QRectF toQt(const FrameRect& rect)
{
    return QRectF(rect.x, rect.y, rect.width, rect.height);
}

// Gives the centre of a handle on the guide's edge or corner. QRectF's right and bottom are the
// true edges, without the one-pixel offset of QRect. The south-west case leaves the switch and
// shares the final return.
QPointF handlePoint(ScanMarqueeHandle handle, const QRectF& guide)
{
    switch (handle) {
    case ScanMarqueeHandle::north:
        return {guide.center().x(), guide.top()};
    case ScanMarqueeHandle::south:
        return {guide.center().x(), guide.bottom()};
    case ScanMarqueeHandle::east:
        return {guide.right(), guide.center().y()};
    case ScanMarqueeHandle::west:
        return {guide.left(), guide.top() + guide.height() * 0.5};
    case ScanMarqueeHandle::northEast:
        return guide.topRight();
    case ScanMarqueeHandle::northWest:
        return guide.topLeft();
    case ScanMarqueeHandle::southEast:
        return guide.bottomRight();
    case ScanMarqueeHandle::southWest:
        break;
    }
    return guide.bottomLeft();
}

// Turns presses and moves on one part of the overlay into drags with their translation since the press.
class DragArea : public QWidget {
public:
    DragArea(ScanMarqueeOverlay* overlay, std::optional<ScanMarqueeHandle> handle, double minimumDistance)
        : QWidget(overlay)
        , m_overlay(overlay)
        , m_handle(handle)
        , m_minimumDistance(minimumDistance)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        // Global coordinates are needed because the area moves with the frame during the drag; a
        // local position would shift under a still pointer and distort the translation.
        m_pressed = event->globalPosition();
        m_dragging = false;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_pressed) {
            return;
        }
        const QPointF translation = event->globalPosition() - *m_pressed;
        // The threshold counts only until the drag starts; after that even a move back to the
        // press point is reported. The first report carries the whole distance so far: a move of 3
        // by 4 is 5 points long and arrives as (3, 4).
        if (!m_dragging && std::hypot(translation.x(), translation.y()) < m_minimumDistance) {
            return;
        }
        m_dragging = true;
        m_overlay->dragChanged(m_handle, translation);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !m_pressed) {
            return;
        }
        m_pressed.reset();
        // A press that never passed the threshold ends silently, so a plain click emits neither
        // interactionBegan nor interactionEnded.
        if (m_dragging) {
            m_dragging = false;
            m_overlay->dragEnded(m_handle);
        }
    }

private:
    ScanMarqueeOverlay* m_overlay;
    std::optional<ScanMarqueeHandle> m_handle;
    double m_minimumDistance;
    std::optional<QPointF> m_pressed;
    bool m_dragging = false;
};

} // namespace

ScanMarqueeOverlayGeometry ScanMarqueeOverlayGeometry::compute(FrameSize container, std::optional<FrameSize> sourceSize,
                                                               PreviewContentMode mode, const FrameRect& normalizedRect)
{
    const FrameSize source = sourceSize && sourceSize->width > 1 && sourceSize->height > 1 ? *sourceSize : container;
    ScanMarqueeOverlayGeometry result;
    result.displayed = CardScanFrameGeometry::displayedImageRect(source, container, mode);
    result.bounds = CardScanFrameGeometry::clampedUnit(CardScanFrameGeometry::normalizedSourceRect(
        {0, 0, container.width, container.height}, source, container, mode));
    // One thin direction is enough to replace both: a visible part 0.04 wide and 0.9 high becomes
    // the full unit square, which leaves the frame room to move.
    if (result.bounds.width <= 0.05 || result.bounds.height <= 0.05) {
        result.bounds = {0, 0, 1, 1};
    }
    const FrameRect& displayed = result.displayed;
    // Scales the unit rectangle by the drawn picture and shifts it to the picture's origin. With
    // the picture at x = -50 and 500 wide, a normalized x of 0.2 and width of 0.6 give a guide at
    // x = 50, 300 wide.
    result.guide = {displayed.minX() + normalizedRect.x * displayed.width,
                    displayed.minY() + normalizedRect.y * displayed.height, normalizedRect.width * displayed.width,
                    normalizedRect.height * displayed.height};
    return result;
}

FramePoint ScanMarqueeOverlayGeometry::normalizedDelta(QPointF movement) const
{
    // On a picture drawn 500 points wide, 25 points become 0.05. A side without extent yields 0
    // instead of a division by zero.
    return {displayed.width > 0 ? movement.x() / displayed.width : 0,
            displayed.height > 0 ? movement.y() / displayed.height : 0};
}

ScanMarqueeOverlay::ScanMarqueeOverlay(QWidget* parent)
    : QWidget(parent)
    , m_marquee(ScanMarqueeState::standard({63, 88}, true))
{
    setObjectName(QStringLiteral("scan.marquee"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Siblings created later lie on top, so the frame area must come before the handles; otherwise
    // it would take the presses where they overlap.
    m_frameArea = new DragArea(this, std::nullopt, 2);
    m_frameArea->setObjectName(QStringLiteral("scan.marquee.frame"));
    m_frameArea->setAccessibleName(localizedText("camera.move_frame"));

    m_labelArea = new QWidget(this);
    m_labelArea->setObjectName(QStringLiteral("scan.marquee.labels"));
    // The label area covers the same rectangle as the frame area and lies above it, so presses
    // have to pass through for the frame to be dragged.
    m_labelArea->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QString resizeName = localizedText("camera.resize_frame");
    for (std::size_t index = 0; index < allScanMarqueeHandles.size(); ++index) {
        const auto which = allScanMarqueeHandles[index];
        auto* area = new DragArea(this, which, 1);
        area->setObjectName(QStringLiteral("scan.marquee.handle.") +
                            QString::fromUtf8(scanMarqueeHandleName(which).data(),
                                              static_cast<qsizetype>(scanMarqueeHandleName(which).size())));
        area->setAccessibleName(resizeName);
        area->setFixedSize(static_cast<int>(handleDiameter), static_cast<int>(handleDiameter));
        // Cuts the square widget to a disc, so a press in its corners reaches what lies below
        // instead of starting a resize.
        area->setMask(QRegion(area->rect(), QRegion::Ellipse));
        // Stored by position in the list but read by enum value in handle(), so the list must keep
        // the order of the enum.
        m_handles[index] = area;
    }
    placeChildren();
}

void ScanMarqueeOverlay::setMarquee(const ScanMarqueeState& marquee)
{
    m_marquee = marquee;
    placeChildren();
    update();
}

void ScanMarqueeOverlay::setSourceSize(std::optional<QSizeF> sourceSize)
{
    m_sourceSize = sourceSize;
    placeChildren();
    update();
}

void ScanMarqueeOverlay::setContentMode(PreviewContentMode mode)
{
    m_contentMode = mode;
    placeChildren();
    update();
}

void ScanMarqueeOverlay::setStrokeColor(const QColor& color)
{
    // Colour does not affect the layout, so a repaint is enough here.
    m_strokeColor = color;
    update();
}

void ScanMarqueeOverlay::setStatus(std::optional<QString> status)
{
    m_status = std::move(status);
    placeChildren();
    update();
}

void ScanMarqueeOverlay::setInteractive(bool interactive)
{
    m_interactive = interactive;
    placeChildren();
    update();
}

void ScanMarqueeOverlay::setShowsHandles(bool showsHandles)
{
    m_showsHandles = showsHandles;
    placeChildren();
    update();
}

ScanMarqueeOverlayGeometry ScanMarqueeOverlay::marqueeGeometry() const
{
    std::optional<FrameSize> source;
    if (m_sourceSize) {
        source = FrameSize{m_sourceSize->width(), m_sourceSize->height()};
    }
    return ScanMarqueeOverlayGeometry::compute({static_cast<double>(width()), static_cast<double>(height())}, source,
                                               m_contentMode, m_marquee.normalizedRect);
}

QWidget* ScanMarqueeOverlay::handle(ScanMarqueeHandle which) const
{
    return m_handles[static_cast<std::size_t>(which)];
}

void ScanMarqueeOverlay::dragChanged(std::optional<ScanMarqueeHandle> handle, QPointF translation)
{
    // With interaction off every drag is ignored; with only the handles hidden, the frame itself
    // can still be moved.
    if (!m_interactive || (handle && !m_showsHandles)) {
        return;
    }
    const auto layout = marqueeGeometry();
    if (handle) {
        // Remembering the active handle keeps interactionBegan to one emission for a handle drag,
        // however many moves follow.
        if (!m_activeHandle) {
            m_activeHandle = handle;
            emit interactionBegan();
        }
    } else if (m_dragStart.isNull() && !m_activeHandle) {
        emit interactionBegan();
    }
    // Translations count from the press, but the frame has already taken the earlier ones, so only
    // the difference is applied. Reports of 10 and then 25 points move it by 10 and then 15;
    // without the subtraction it would run ahead of the pointer.
    const FramePoint delta = layout.normalizedDelta(translation - m_dragStart);
    if (handle) {
        m_marquee.resize(*handle, delta, layout.bounds);
    } else {
        m_marquee.normalizedRect = ScanMarqueeInteraction::move(m_marquee.normalizedRect, delta, layout.bounds);
    }
    m_dragStart = translation;
    placeChildren();
    update();
    // Emitted last, so a slot that reads the overlay finds the new frame and the children already
    // in place.
    emit marqueeChanged(m_marquee);
}

void ScanMarqueeOverlay::dragEnded(std::optional<ScanMarqueeHandle> handle)
{
    if (!m_interactive || (handle && !m_showsHandles)) {
        return;
    }
    if (handle) {
        m_activeHandle.reset();
    }
    // The next press counts its translation from zero again, so the old offset must not be
    // subtracted from it.
    m_dragStart = QPointF();
    emit interactionEnded();
}

void ScanMarqueeOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ScanMarqueeOverlay::placeChildren()
{
    const QRectF guide = toQt(marqueeGeometry().guide);
    // Rounds outwards to whole pixels, so the area covers the entire guide: edges at 50.3 and
    // 349.7 become 50 and 350.
    m_frameArea->setGeometry(guide.toAlignedRect());
    m_frameArea->setCursor(m_interactive ? Qt::OpenHandCursor : Qt::ArrowCursor);

    const bool hasLabels = m_guidance || m_status;
    m_labelArea->setVisible(hasLabels);
    m_labelArea->setGeometry(guide.toAlignedRect());
    // Accessibility reads the status first and falls back to the guidance, although both can be
    // drawn together.
    m_labelArea->setAccessibleName(m_status ? *m_status : m_guidance.value_or(QString()));

    const bool handlesShown = m_interactive && m_showsHandles;
    for (const auto which : allScanMarqueeHandles) {
        QWidget* area = handle(which);
        area->setVisible(handlesShown);
        const QPointF centre = handlePoint(which, guide);
        area->move(static_cast<int>(std::lround(centre.x() - handleDiameter / 2)),
                   static_cast<int>(std::lround(centre.y() - handleDiameter / 2)));
    }
}

void ScanMarqueeOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF guide = toQt(marqueeGeometry().guide);
    const double overlayWidth = width();
    const double overlayHeight = height();
    const QColor dim(0, 0, 0, static_cast<int>(std::lround(0.42 * 255)));
    // Four bands surround the guide. The side bands span only its height, since overlapping
    // translucent fills would darken the corners twice. In a 400 by 600 overlay with a 300 by 400
    // guide at (50, 100), the top and bottom bands are 400 by 100 and the side bands 50 by 400.
    // The clamps leave a band empty where the guide reaches past the overlay.
    const double bandHeight = std::max(guide.height(), 0.0);
    painter.fillRect(QRectF(0, 0, overlayWidth, std::max(guide.top(), 0.0)), dim);
    painter.fillRect(QRectF(0, guide.top(), std::max(guide.left(), 0.0), bandHeight), dim);
    painter.fillRect(QRectF(guide.right(), guide.top(), std::max(overlayWidth - guide.right(), 0.0), bandHeight), dim);
    painter.fillRect(QRectF(0, guide.bottom(), overlayWidth, std::max(overlayHeight - guide.bottom(), 0.0)), dim);

    painter.setPen(QPen(m_strokeColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(guide, borderRadius, borderRadius);

    if (m_guidance || m_status) {
        paintLabels(painter, guide);
    }

    // Painted after the border and labels so the handles stay on top. Each gets a dark disc of
    // radius 10, one point lower, beneath a white one of radius 9.
    if (m_interactive && m_showsHandles) {
        painter.setPen(Qt::NoPen);
        for (const auto which : allScanMarqueeHandles) {
            const QPointF centre = handlePoint(which, guide);
            const double radius = handleDiameter / 2;
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(0.35 * 255))));
            painter.drawEllipse(centre + QPointF(0, 1), radius + 1, radius + 1);
            painter.setBrush(Qt::white);
            painter.drawEllipse(centre, radius, radius);
        }
    }
}

// The status is laid out first because its capsule limits the guidance above it. With the guide's
// bottom at 500 and a text height of 16, the capsule is 28 high, starts at 460 and leaves the
// guidance room down to 452.
void ScanMarqueeOverlay::paintLabels(QPainter& painter, const QRectF& guide) const
{
    double bottom = guide.bottom();
    if (m_status) {
        const QFont font = TessavaneTypography::callout();
        const QFontMetricsF metrics(font);
        // The 24 points are the 12-point padding on both sides, taken off again for eliding; a
        // status wider than the guide is shortened with an ellipsis.
        const double capsuleWidth = std::min(metrics.horizontalAdvance(*m_status) + 24, guide.width());
        const double capsuleHeight = metrics.height() + 12;
        const QRectF capsule(guide.center().x() - capsuleWidth / 2, guide.bottom() - 12 - capsuleHeight, capsuleWidth,
                             capsuleHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(0.45 * 255))));
        painter.drawRoundedRect(capsule, capsuleHeight / 2, capsuleHeight / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(capsule.adjusted(12, 6, -12, -6), Qt::AlignCenter,
                         metrics.elidedText(*m_status, Qt::ElideRight, capsule.width() - 24));
        bottom = capsule.top() - 8;
    }
    if (m_guidance) {
        QFont font = TessavaneTypography::caption();
        const QRectF area(guide.left(), guide.top(), guide.width(), std::max(bottom - guide.top(), 0.0));
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        // Shrinks to 80 % before the text is cut.
        const double size = font.pointSizeF();
        // Tries five sizes, from 100 % down in steps of 5, and stops at the first that fits. The
        // tiny tolerance keeps rounding in the repeated subtraction from skipping the 80 % step.
        // If none fits, the smallest font stays in use.
        for (double scale = 1.0; scale >= 0.8 - 1e-9; scale -= 0.05) {
            // A font set in pixels reports a point size of -1, so it is left unscaled.
            if (size > 0) {
                font.setPointSizeF(size * scale);
            }
            if (QFontMetricsF(font).boundingRect(area, flags, *m_guidance).height() <= area.height()) {
                break;
            }
        }
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, static_cast<int>(std::lround(0.9 * 255))));
        painter.drawText(area, flags, *m_guidance);
    }
}

} // namespace tessavane

/*
 * Shows a picture with a crop frame over it and turns mouse, wheel and pinch input into changes of
 * the session's crop rectangle. The session holds the crop in image pixels; the geometry functions
 * convert it to widget coordinates for painting and hit testing, and convert drags back to pixels.
 * Mouse drags end up in dragChanged, while pinches and Ctrl + wheel go through pinchChanged; both
 * edit the session, repaint and emit sessionChanged. Each gesture must be closed by its ended
 * method, which resets the reference value the next one is measured from.
 */
#include "features/owned_copies/card_image_crop_canvas.h"

#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tessavane {

namespace CardImageCropGeometry {

// Fits the image into the canvas at its own aspect ratio, centred. A 200 × 100 image in a 400 ×
// 400 canvas has ratio 2 against 1, so it fills the width and lies at (0, 100) with size 400 ×
// 200. Sides of 1 or less give no rectangle, which also keeps the divisions below away from zero.
std::optional<QRectF> displayed(QSizeF canvas, FrameSize image)
{
    const double vw = canvas.width();
    const double vh = canvas.height();
    if (vw <= 1 || vh <= 1 || image.width <= 1 || image.height <= 1) {
        return std::nullopt;
    }
    const double ratio = image.width / image.height;
    if (vw / vh < ratio) {
        return QRectF(0, (vh - vw / ratio) * 0.5, vw, vw / ratio);
    }
    return QRectF((vw - vh * ratio) * 0.5, 0, vh * ratio, vh);
}

// Scales the crop from image pixels and shifts it to the picture's place. With a 200 × 100 image
// shown at (0, 100, 400, 200), the crop (50, 20, 100, 60) becomes (100, 140, 200, 120).
QRectF selection(const QRectF& displayed, FrameSize image, const FrameRect& crop)
{
    const double sx = displayed.width() / std::max(image.width, 1.0);
    const double sy = displayed.height() / std::max(image.height, 1.0);
    return {displayed.x() + sx * crop.x, displayed.y() + sy * crop.y, sx * crop.width, sy * crop.height};
}

QPointF handlePoint(ScanMarqueeHandle handle, const QRectF& rect)
{
    const QPointF centre = rect.center();
    switch (handle) {
    case ScanMarqueeHandle::north:
        return {centre.x(), rect.top()};
    case ScanMarqueeHandle::south:
        return {centre.x(), rect.bottom()};
    case ScanMarqueeHandle::east:
        return {rect.right(), centre.y()};
    case ScanMarqueeHandle::west:
        return {rect.left(), centre.y()};
    case ScanMarqueeHandle::northEast:
        return rect.topRight();
    case ScanMarqueeHandle::northWest:
        return rect.topLeft();
    case ScanMarqueeHandle::southEast:
        return rect.bottomRight();
    case ScanMarqueeHandle::southWest:
        return rect.bottomLeft();
    }
    return centre;
}

// The inverse scaling for drags, applied to the part of the translation beyond dragStart. If 200
// image pixels are shown 400 wide, moving from 10 to 30 gives 20 × 200 / 400 = 10 pixels.
FramePoint pixelDelta(QSizeF translation, QSizeF dragStart, const QRectF& displayed, FrameSize image)
{
    const double width = displayed.width() <= 1 ? 1 : displayed.width();
    const double height = displayed.height() <= 1 ? 1 : displayed.height();
    return {(translation.width() - dragStart.width()) * image.width / width,
            (translation.height() - dragStart.height()) * image.height / height};
}

} // namespace CardImageCropGeometry

namespace {

constexpr double minimumPinchChange = 0.01;

FrameRect cropCanvasBounds(FrameSize size)
{
    return {0, 0, size.width, size.height};
}

} // namespace

CardImageCropCanvas::CardImageCropCanvas(CardImageCropSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("cardImageCrop.canvas"));
    // Move events then arrive only while a button is held.
    setMouseTracking(false);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CardImageCropCanvas::setPicture(QImage picture)
{
    // The picture affects painting only. All geometry uses the session's imageSize, so a picture
    // of another resolution is scaled into the same rectangle.
    m_picture = std::move(picture);
    update();
}

std::optional<QRectF> CardImageCropCanvas::displayedRect() const
{
    return CardImageCropGeometry::displayed(QSizeF(size()), m_session.imageSize);
}

QRectF CardImageCropCanvas::selectionRect() const
{
    const auto shown = displayedRect();
    // A null rectangle stands for "nothing displayed", and hitTest checks for it.
    return shown ? CardImageCropGeometry::selection(*shown, m_session.imageSize, m_session.cropRect) : QRectF();
}

// The translation counts from the press, not from the last event. A set handle resizes the crop,
// an empty one moves it as a whole.
void CardImageCropCanvas::dragChanged(std::optional<ScanMarqueeHandle> handle, QSizeF translation)
{
    const auto shown = displayedRect();
    if (!shown) {
        return;
    }
    const FramePoint delta = CardImageCropGeometry::pixelDelta(translation, m_dragStart, *shown, m_session.imageSize);
    if (handle) {
        m_session.resize(*handle, delta);
    } else {
        m_session.cropRect =
            ScanMarqueeInteraction::move(m_session.cropRect, delta, cropCanvasBounds(m_session.imageSize));
    }
    // Only the movement since the previous change is applied next time.
    m_dragStart = translation;
    update();
    emit sessionChanged();
}

void CardImageCropCanvas::dragEnded()
{
    // QSizeF() would be an invalid size of -1 × -1.
    m_dragStart = QSizeF(0, 0);
}

void CardImageCropCanvas::pinchChanged(double magnification)
{
    if (!displayedRect()) {
        return;
    }
    // A pinch must differ from 1.0 by at least 0.01 before it starts to act; after that even
    // smaller changes pass. The first change that counts is applied in full, since the last
    // magnification is still 1.0.
    if (!m_pinchRecognized) {
        if (std::abs(magnification - 1.0) < minimumPinchChange) {
            return;
        }
        m_pinchRecognized = true;
    }
    // The magnification is cumulative, so only its ratio to the previous one is applied: 1.2
    // followed by 1.5 scales by 1.25. The floor of 0.01 keeps the divisor above zero.
    const double last = m_lastMagnification <= 0.01 ? 0.01 : m_lastMagnification;
    m_session.scaleAboutCenter(magnification / last);
    m_lastMagnification = magnification;
    update();
    emit sessionChanged();
}

void CardImageCropCanvas::pinchEnded()
{
    m_lastMagnification = 1.0;
    m_pinchRecognized = false;
}

// The two optionals tell three cases apart: outer empty is a miss, outer set with inner empty is
// the inside of the frame, and both set is a handle.
std::optional<std::optional<ScanMarqueeHandle>> CardImageCropCanvas::hitTest(QPointF point) const
{
    const QRectF selected = selectionRect();
    if (selected.isNull()) {
        return std::nullopt;
    }
    // The handles lie above the frame: a press on one resizes.
    const qreal radius = handleDiameter / 2;
    // Where handles overlap on a small frame, the first one in the list's order wins.
    for (const ScanMarqueeHandle handle : allScanMarqueeHandles) {
        const QPointF centre = CardImageCropGeometry::handlePoint(handle, selected);
        if (std::hypot(point.x() - centre.x(), point.y() - centre.y()) <= radius) {
            return std::optional<ScanMarqueeHandle>(handle);
        }
    }
    if (selected.contains(point)) {
        return std::optional<ScanMarqueeHandle>();
    }
    return std::nullopt;
}

void CardImageCropCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const auto hit = hitTest(event->position());
    if (!hit) {
        // Outside the frame the dimming takes nothing.
        event->ignore();
        return;
    }
    // From here on a set m_pressAt marks a drag in progress; the move and release handlers depend
    // on it.
    m_pressAt = event->position();
    m_pressHandle = *hit;
    m_dragRecognized = false;
    m_dragStart = QSizeF(0, 0);
    event->accept();
}

void CardImageCropCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF moved = event->position() - *m_pressAt;
    if (!m_dragRecognized) {
        const qreal threshold = m_pressHandle ? resizeThreshold : moveThreshold;
        if (std::hypot(moved.x(), moved.y()) < threshold) {
            return;
        }
        m_dragRecognized = true;
    }
    // The full distance from the press is passed, including the part below the threshold, so the
    // frame catches up with the pointer once the drag is recognised.
    dragChanged(m_pressHandle, QSizeF(moved.x(), moved.y()));
    event->accept();
}

void CardImageCropCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves the drag running; only the left one ends it.
    if (m_pressAt && event->button() == Qt::LeftButton) {
        m_pressAt.reset();
        m_pressHandle.reset();
        m_dragRecognized = false;
        dragEnded();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CardImageCropCanvas::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    // Ctrl + wheel is the mouse's pinch: each turn one whole gesture.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        // Qt reports 120 per notch on common wheels. The power makes opposite turns cancel: one
        // notch up and one down multiply to 1. Ending the pinch at once makes the next turn start
        // from 1.0 again.
        pinchChanged(std::pow(wheelNotchMagnification, notches));
        pinchEnded();
    }
    event->accept();
}

bool CardImageCropCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            // pinchChanged expects the total since the gesture began, so the readings are
            // multiplied up from 1.0: two of 0.1 give 1.21.
            m_nativeMagnification = 1.0;
            return true;
        case Qt::ZoomNativeGesture:
            // Each reading is the change since the previous one.
            m_nativeMagnification *= 1.0 + gesture->value();
            pinchChanged(m_nativeMagnification);
            return true;
        case Qt::EndNativeGesture:
            pinchEnded();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // This factor is already the total since the pinch began, so it needs no accumulating.
            // The last reading is applied before a finished or cancelled gesture resets the state.
            pinchChanged(pinch->totalScaleFactor());
            if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled) {
                pinchEnded();
            }
            gestures->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}

// The order of painting is the stacking order: picture or placeholder, dimming, frame line,
// handles.
void CardImageCropCanvas::paintEvent(QPaintEvent*)
{
    const auto shown = displayedRect();
    if (!shown) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_picture.isNull()) {
        painter.drawImage(*shown, m_picture);
    } else {
        const qreal side = std::min(shown->width(), shown->height()) * 0.3;
        const QRectF symbol(shown->center().x() - side / 2, shown->center().y() - side / 2, side, side);
        symbolIcon("photo").paint(&painter, symbol.toRect());
    }
    const QRectF selected = selectionRect();
    // The dimming with the frame punched out: the inner rectangle cancels under the even-odd rule.
    QPainterPath dimmed;
    dimmed.setFillRule(Qt::OddEvenFill);
    // The outer rectangle is the whole widget, so the margins beside the picture are dimmed too.
    dimmed.addRect(QRectF(rect()));
    dimmed.addRect(selected);
    painter.fillPath(dimmed, QColor(0, 0, 0, static_cast<int>(std::lround(0.45 * 255))));

    painter.setPen(QPen(TessavaneColor::accent(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(selected, 8, 8);

    const qreal radius = handleDiameter / 2;
    for (const ScanMarqueeHandle handle : allScanMarqueeHandles) {
        const QPointF centre = CardImageCropGeometry::handlePoint(handle, selected);
        // Each handle is a dark disc one unit larger and one unit lower, then the white disc over
        // it, which leaves a shadow rim. The white disc has the radius hitTest uses, so the grab
        // area matches what is seen.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(0.35 * 255))));
        painter.drawEllipse(centre + QPointF(0, 1), radius + 1, radius + 1);
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, radius, radius);
    }
}

} // namespace tessavane

#pragma once

#include "models/scanning/scan_marquee.h"
#include "services/recognition/image_processing/card_image_crop_session.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace tessavane {

// Where the crop editor draws, in canvas points (origin top-left): the fitted picture and the crop mapped onto it.
namespace CardImageCropGeometry {
// The picture fitted into the canvas, centred; none when a side of the canvas is 1 point or less or a side of the
// picture 1 pixel or less.
std::optional<QRectF> displayed(QSizeF canvas, FrameSize image);
// The crop rectangle (image pixels) in canvas points over the displayed picture.
QRectF selection(const QRectF& displayed, FrameSize image, const FrameRect& crop);
QPointF handlePoint(ScanMarqueeHandle handle, const QRectF& rect);
// The movement since `dragStart` in image pixels.
FramePoint pixelDelta(QSizeF translation, QSizeF dragStart, const QRectF& displayed, FrameSize image);
} // namespace CardImageCropGeometry

// The crop editor's canvas: the picture fitted in it, everything outside the crop frame dimmed, the frame's border
// and its eight handles. A drag inside the frame moves it, a drag on a handle resizes it, a drag elsewhere does
// nothing; a pinch (the platform's zoom gesture, or Ctrl + wheel) scales it about its centre. Every change goes to
// the session it was given and is reported by `sessionChanged`. Without a picture the "photo" symbol stands in; a
// canvas or picture too small shows nothing and takes no gesture.
class CardImageCropCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal handleDiameter = 18;
    static constexpr qreal moveThreshold = 2;
    static constexpr qreal resizeThreshold = 1;
    // One wheel notch with Ctrl pinches by this factor.
    static constexpr double wheelNotchMagnification = 1.1;

    // The session must outlive the canvas.
    CardImageCropCanvas(CardImageCropSession& session, QWidget* parent = nullptr);

    // The picture decoded for display; a null image shows the "photo" symbol.
    void setPicture(QImage picture);
    bool hasPicture() const { return !m_picture.isNull(); }

    std::optional<QRectF> displayedRect() const;
    // Empty when nothing is displayed.
    QRectF selectionRect() const;

    // One change of a drag of the frame (no handle) or of a handle: `translation` is the whole movement since the
    // press, in canvas points.
    void dragChanged(std::optional<ScanMarqueeHandle> handle, QSizeF translation);
    void dragEnded();
    // One reading of a pinch: its whole magnification since it began.
    void pinchChanged(double magnification);
    void pinchEnded();

signals:
    void sessionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The handle under a point, else no handle and whether the point is inside the frame.
    std::optional<std::optional<ScanMarqueeHandle>> hitTest(QPointF point) const;

    CardImageCropSession& m_session;
    QImage m_picture;
    QSizeF m_dragStart{0, 0};
    double m_lastMagnification = 1.0;
    double m_nativeMagnification = 1.0;
    bool m_pinchRecognized = false;

    // The press of a drag that may become a move or a resize.
    std::optional<QPointF> m_pressAt;
    std::optional<ScanMarqueeHandle> m_pressHandle;
    bool m_dragRecognized = false;
};

} // namespace tessavane

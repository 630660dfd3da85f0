/*
 * Displays the latest camera frame, scaled to fill the widget, or black when there is none.
 * setFrame() replaces the kept image and setRunning(false) drops it; both schedule a repaint,
 * which draws the image at displayedRect().
 */
#include "features/camera/camera_preview_widget.h"

#include "models/scanning/card_scan_frame_geometry.h"

#include <QPainter>

namespace tessavane {

CameraPreviewWidget::CameraPreviewWidget(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the background before painting, so paintEvent() has to cover every pixel
    // itself; its black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraPreviewWidget::setFrame(SharedCameraFrame frame)
{
    // The size is checked by stride, since rows may be padded: 1080 rows of 7680 bytes need
    // 8294400. Widening before multiplying avoids int overflow. Anything missing or too short
    // blanks the preview.
    if (!frame || frame->width <= 0 || frame->height <= 0 ||
        frame->bgra.size() < static_cast<std::size_t>(frame->stride) * static_cast<std::size_t>(frame->height)) {
        m_image = QImage();
    } else {
        // B, G, R, A bytes are QImage's ARGB32 on a little-endian machine; the copy keeps the frame independent of
        // the camera's buffer.
        m_image = QImage(frame->bgra.data(), frame->width, frame->height, frame->stride, QImage::Format_RGB32).copy();
    }
    update();
}

void CameraPreviewWidget::setRunning(bool running)
{
    if (m_running == running) {
        return;
    }
    m_running = running;
    if (!running) {
        m_image = QImage();
    }
    update();
}

std::optional<FrameSize> CameraPreviewWidget::frameSize() const
{
    if (m_image.isNull()) {
        return std::nullopt;
    }
    return FrameSize{static_cast<double>(m_image.width()), static_cast<double>(m_image.height())};
}

FrameRect CameraPreviewWidget::displayedRect() const
{
    const auto source = frameSize();
    if (!source) {
        return {};
    }
    // paintEvent() draws at this same rectangle, so positions mapped through it match the picture
    // on screen.
    return CardScanFrameGeometry::displayedImageRect(
        *source, {static_cast<double>(width()), static_cast<double>(height())}, PreviewContentMode::fill);
}

void CameraPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull()) {
        return;
    }
    const FrameRect target = displayedRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target.x, target.y, target.width, target.height), m_image);
}

} // namespace tessavane

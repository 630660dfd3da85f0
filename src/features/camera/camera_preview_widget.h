#pragma once

#include "models/scanning/frame_geometry.h"
#include "services/camera/camera_capture_backend.h"

#include <QImage>
#include <QWidget>

namespace tessavane {

// The live camera picture: paints the latest delivered frame aspect-fill, so the picture covers the widget and is cut
// at the long sides exactly where CardScanFrameGeometry::displayedImageRect(..., fill) says; a marquee normalized to
// the picture therefore lies over the same part of it on screen.
class CameraPreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit CameraPreviewWidget(QWidget* parent = nullptr);

    // Null clears the picture.
    void setFrame(SharedCameraFrame frame);
    void setRunning(bool running);
    bool isRunning() const { return m_running; }
    // The frame's pixel size; none before the first frame.
    std::optional<FrameSize> frameSize() const;
    // Where the picture is painted, in widget points; the zero rectangle without a frame.
    FrameRect displayedRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_running = false;
};

} // namespace tessavane

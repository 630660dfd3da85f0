#pragma once

#include "models/scanning/card_scan_frame_geometry.h"
#include "models/scanning/scan_marquee.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

namespace tessavane {

// Where the overlay draws, worked out from its own size at every layout pass.
struct ScanMarqueeOverlayGeometry {
    // Where the picture is drawn, in overlay points.
    FrameRect displayed;
    // The part of the picture the user can see, normalized; the marquee never leaves it.
    FrameRect bounds;
    // The marquee in overlay points.
    FrameRect guide;

    // A source size with a side of 1 or less stands for the overlay's own size; a visible part of 5 % or less
    // in either direction gives the whole picture as bounds.
    static ScanMarqueeOverlayGeometry compute(FrameSize container, std::optional<FrameSize> sourceSize,
                                              PreviewContentMode mode, const FrameRect& normalizedRect);
    // A pointer movement in overlay points as a movement of the picture's edges: one point is one point of the
    // drawn picture, whatever the mode.
    FramePoint normalizedDelta(QPointF movement) const;
};

// The card frame over a camera preview or a picture of a card: dims the picture outside the frame, draws its
// border, guidance and status, and lets the user move it and resize it by eight handles. The frame is kept in
// unit coordinates of the picture, so it stays on the same part of it whatever the overlay's size.
class ScanMarqueeOverlay : public QWidget {
    Q_OBJECT

public:
    explicit ScanMarqueeOverlay(QWidget* parent = nullptr);

    const ScanMarqueeState& marquee() const { return m_marquee; }
    // Sets the frame without reporting it back.
    void setMarquee(const ScanMarqueeState& marquee);
    void setSourceSize(std::optional<QSizeF> sourceSize);
    void setContentMode(PreviewContentMode mode);
    void setStrokeColor(const QColor& color);
    void setStatus(std::optional<QString> status);
    void setInteractive(bool interactive);
    void setShowsHandles(bool showsHandles);

    ScanMarqueeOverlayGeometry marqueeGeometry() const;

    // The part of the overlay that reacts to each drag; for tests and accessibility tools.
    QWidget* frameArea() const { return m_frameArea; }
    QWidget* labelArea() const { return m_labelArea; }
    QWidget* handle(ScanMarqueeHandle handle) const;

    // A drag of the frame (no handle) or of a handle, its translation since the press in overlay points.
    void dragChanged(std::optional<ScanMarqueeHandle> handle, QPointF translation);
    void dragEnded(std::optional<ScanMarqueeHandle> handle);

signals:
    // At every change of a drag, not only at its end.
    void marqueeChanged(const tessavane::ScanMarqueeState& marquee);
    void interactionBegan();
    void interactionEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();
    void paintLabels(QPainter& painter, const QRectF& guide) const;

    ScanMarqueeState m_marquee;
    std::optional<QSizeF> m_sourceSize;
    PreviewContentMode m_contentMode = PreviewContentMode::fill;
    QColor m_strokeColor = Qt::white;
    std::optional<QString> m_guidance;
    std::optional<QString> m_status;
    bool m_interactive = true;
    bool m_showsHandles = true;

    QPointF m_dragStart;
    std::optional<ScanMarqueeHandle> m_activeHandle;

    QWidget* m_frameArea = nullptr;
    QWidget* m_labelArea = nullptr;
    std::array<QWidget*, 8> m_handles{};
};

} // namespace tessavane

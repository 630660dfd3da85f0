#pragma once

#include <QImage>
#include <QWidget>

namespace tessavane {

// A picture of the scan review, scaled to fit and set at the top, or the "photo" symbol while there is none, on the
// elevated surface with rounded corners. Paints only the picture it was given; it never decodes.
class DesktopScanReviewPictureView : public QWidget {
    Q_OBJECT

public:
    explicit DesktopScanReviewPictureView(QWidget* parent = nullptr);

    void setPicture(QImage picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace tessavane

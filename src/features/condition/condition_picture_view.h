#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace tessavane {

// A card picture scaled to fit the width offered and at most `maxHeight`, aspect kept, centred, clipped to a rounded
// rectangle of radius 8 with a 1-point inner border. Without a picture it shows the placeholder: a faint rounded
// fill of `placeholderHeight` with its text centred.
class ConditionPictureView : public QWidget {
    Q_OBJECT

public:
    ConditionPictureView(QImage image, double maxHeight, double placeholderHeight, QString placeholderText,
                         QWidget* parent = nullptr);

    // The bytes decoded upright with their long side at most `maxPixel`; null when they are not a picture.
    static QImage decoded(const QByteArray& bytes, double maxPixel);

    bool hasPicture() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    const QString& placeholderText() const { return m_placeholderText; }
    // Where the picture is drawn within the view.
    QRectF pictureRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    double m_maxHeight;
    double m_placeholderHeight;
    QString m_placeholderText;
};

} // namespace tessavane

#pragma once

#include <QImage>
#include <QWidget>

namespace tessavane::testing {

// The widget and its children painted alone on a transparent picture of the widget's size.
inline QImage paintedAlone(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace tessavane::testing

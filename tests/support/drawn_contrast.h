#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tessavane::testing {

// WCAG relative luminance of an sRGB colour.
inline double relativeLuminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

inline double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How a drawing reads: its most common colour is the background, the pixel farthest from it in luminance the ink.
struct DrawnColours {
    QColor background;
    QColor ink;
    double contrast() const { return contrastRatio(background, ink); }
};

inline DrawnColours drawnColours(const QImage& drawn)
{
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    DrawnColours colours{QColor(background), QColor(background)};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (contrastRatio(QColor(it.key()), colours.background) > colours.contrast()) {
            colours.ink = QColor(it.key());
        }
    }
    return colours;
}

// A widget as drawn inside its window (a widget grabbed alone misses what its parents paint under it), `inset`
// pixels left out at each edge (rounded corners, where the parent shows).
inline DrawnColours drawnColours(QWidget& widget, int inset = 0)
{
    QWidget* window = widget.window();
    const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
    const QRect inner = area.adjusted(inset, inset, -inset, -inset);
    if (!window->rect().contains(area)) {
        // Scrolled out of the window: the widget alone, with what it paints itself.
        return drawnColours(widget.grab().toImage().copy(inner.translated(-area.topLeft())));
    }
    return drawnColours(window->grab().toImage().copy(inner));
}

} // namespace tessavane::testing

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// Part of a widget (in its own coordinates) as drawn inside its window: a text a widget paints among others.
inline DrawnColours drawnColours(QWidget& widget, const QRect& area)
{
    QWidget* window = widget.window();
    return drawnColours(window->grab().toImage().copy(area.translated(widget.mapTo(window, QPoint(0, 0)))));
}

// The least contrast WCAG asks of text in this font: 3:1 for large text (18 pt, or 14 pt bold: 24 and 18.67 pixels),
// 4.5:1 below.
inline double requiredContrast(const QFont& font)
{
    const QFontInfo info(font);
    const double pixels = info.pixelSize();
    return pixels >= 24 || (info.weight() >= QFont::Bold && pixels >= 18.67) ? 3.0 : 4.5;
}

// Every shown, enabled label and button text under `root` that reads below its minimum as drawn, each as
// "name \"text\": ink on ground ratio". A disabled control is exempt, as WCAG has it.
inline std::vector<std::string> unreadableTexts(QWidget& root)
{
    std::vector<std::string> found;
    const auto check = [&](QWidget& widget, const QString& text, int inset) {
        if (text.trimmed().isEmpty() || !widget.isVisibleTo(&root) || !widget.isEnabled() || widget.width() < 4 ||
            widget.height() < 4) {
            return;
        }
        const auto drawn = drawnColours(widget, inset);
        const double required = requiredContrast(widget.font());
        if (drawn.contrast() < required) {
            found.push_back(widget.objectName().toStdString() + " \"" + text.left(40).toStdString() +
                            "\": " + drawn.ink.name().toStdString() + " on " + drawn.background.name().toStdString() +
                            " " + std::to_string(drawn.contrast()));
        }
    };
    for (auto* label : root.findChildren<QLabel*>()) {
        check(*label, label->text(), 0);
    }
    for (auto* button : root.findChildren<QAbstractButton*>()) {
        // Inside its rounded corners.
        check(*button, button->text(), 4);
    }
    return found;
}

} // namespace tessavane::testing

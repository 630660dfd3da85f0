#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QColor;
class QPainter;
class QPalette;
class QRect;
class QRectF;
class QStyleOption;
class QWidget;

namespace tessavane {

// Draws `paint` (given the painter and the area to fill) in `rect`, from a pixmap of its look kept in the
// application's pixmap cache under `key`: looks that many widgets share at one size (tiles, placeholders) are
// rasterised once. The key names everything the look depends on besides the size, the pixel ratio and the painter's
// render hints, which are added to it (the hints are given to the kept drawing's painter too). Large areas and
// painters that are scaled, rotated or not on whole pixels are painted directly.
void drawCachedLook(QPainter& painter, const QRect& rect, const QString& key,
                    const std::function<void(QPainter&, const QRectF&)>& paint);

// Fills `rect` with a rounded rectangle of `color`, antialiased, as drawing it directly does: its two ends come from a
// kept drawing, whatever its width, and the columns between them are filled plainly, which costs far less than copying
// a wide drawing.
void fillCachedRoundedRect(QPainter& painter, const QRect& rect, qreal radius, const QColor& color);

// A key part naming what a palette draws with: its current group and the colour of every role in every group. Unlike
// the palette's cache key, which differs between the copies that each widget of a page resolves, it is the same for
// every widget that draws with the same colours. A gradient or texture brush is named by the palette's cache key.
QString paletteLookKey(const QPalette& palette);

// The key of the kept look of `widget`, a control of kind `control` drawn by its style from `option`: what every
// control's look depends on (its state, direction, colours, font and style) and the `particulars` of its kind. None
// when the look may not be kept: a style sheet (the widget's, an ancestor's or the application's) can restyle a
// control by its name, class, properties or place on the page, none of which a key can name, so a control under one
// draws itself directly.
std::optional<QString> controlLookKey(const QWidget& widget, const QStyleOption& option, QStringView control,
                                      const QStringList& particulars);

} // namespace tessavane

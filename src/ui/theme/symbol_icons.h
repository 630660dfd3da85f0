#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <string_view>
#include <vector>

namespace tessavane {

// Symbols by their platform symbol names ("star.fill", "magnifyingglass", ...), drawn from bundled SVG files.
// The icon draws in the current text colour (muted when disabled), read each time it is drawn, so it follows an
// appearance switch. An unknown name gives a null icon and a log line.
QIcon symbolIcon(std::string_view symbolName);

// The symbol at size × size device-independent pixels in `tint`; null for an unknown name.
QPixmap symbolPixmap(std::string_view symbolName, int size, const QColor& tint);

// Every name the table knows.
std::vector<std::string_view> symbolNames();

// The application's square logo, size × size device-independent pixels, unclipped.
QPixmap catalogLogoPixmap(int size);

} // namespace tessavane

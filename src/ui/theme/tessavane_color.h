#pragma once

#include "ui/theme/app_appearance.h"

#include <QColor>

namespace tessavane {

// The one palette every screen draws with. The overloads without a scheme resolve for the current effective scheme
// of ThemeController; read them while painting and never keep the result, so an appearance switch repaints with
// the other values. Dark gives the brand values; light a fixed light desktop table of the same roles.
namespace TessavaneColor {

QColor background();
QColor background(ColorScheme scheme);
QColor navigationBackground();
QColor navigationBackground(ColorScheme scheme);
QColor surface();
QColor surface(ColorScheme scheme);
QColor surfaceElevated();
QColor surfaceElevated(ColorScheme scheme);
QColor surfaceInteractive();
QColor surfaceInteractive(ColorScheme scheme);
QColor hoverSurface();
QColor hoverSurface(ColorScheme scheme);
QColor selectedSurface();
QColor selectedSurface(ColorScheme scheme);
QColor artworkWell();
QColor artworkWell(ColorScheme scheme);
QColor accentSecondary();
QColor accentSecondary(ColorScheme scheme);
QColor highlight();
QColor highlight(ColorScheme scheme);
QColor warning();
QColor warning(ColorScheme scheme);
QColor specialty();
QColor specialty(ColorScheme scheme);
QColor textPrimary();
QColor textPrimary(ColorScheme scheme);
QColor textSecondary();
QColor textSecondary(ColorScheme scheme);
QColor textMuted();
QColor textMuted(ColorScheme scheme);
QColor success();
QColor success(ColorScheme scheme);
QColor error();
QColor error(ColorScheme scheme);
// Text on an error-coloured fill (a destructive button), readable at 4.5:1 in both schemes.
QColor onError();
QColor onError(ColorScheme scheme);
QColor border();
QColor border(ColorScheme scheme);
QColor separator();
QColor separator(ColorScheme scheme);
QColor chartGrid();
QColor chartGrid(ColorScheme scheme);
QColor shadow();
QColor shadow(ColorScheme scheme);
QColor accent();
QColor accent(ColorScheme scheme);
// The accent for text of caption size and below, which antialiasing lightens.
QColor accentCaption();
QColor accentCaption(ColorScheme scheme);
QColor onAccent();
QColor onAccent(ColorScheme scheme);
// A status badge: a faint wash of its hue as the capsule, and its label in the hue drawn a quarter of the way
// toward the text's end of the scale (black on light, white on dark), so the label reads on the wash.
QColor badgeFill(const QColor& hue);
QColor badgeText(const QColor& hue);
QColor badgeText(const QColor& hue, ColorScheme scheme);

} // namespace TessavaneColor

// Short aliases used by the catalog's views.
namespace Theme {

inline QColor background()
{
    return TessavaneColor::background();
}
inline QColor gold()
{
    return TessavaneColor::accent();
}
inline QColor text()
{
    return TessavaneColor::textPrimary();
}
inline QColor secondary()
{
    return TessavaneColor::textSecondary();
}

} // namespace Theme

} // namespace tessavane

#include "ui/theme/tessavane_color.h"

#include "ui/theme/theme_controller.h"

namespace tessavane::TessavaneColor {
namespace {

// The light side: the roles of a light desktop theme (window, text and control backgrounds, label colours,
// separator, system hues), fixed here because the desktop gives no such table. The secondary and tertiary labels
// are dark enough to read at 4.5:1 (WCAG AA) on the window background, the darkest they are drawn on.
namespace light {
const QColor windowBackground(236, 236, 236);
const QColor textBackground(255, 255, 255);
const QColor controlBackground(255, 255, 255);
const QColor label(0, 0, 0, 217);
const QColor secondaryLabel(0, 0, 0, 166);
// Deeper than the desktop's own: on a screen scaled by a fraction (112.5 %) caption strokes fall between device
// pixels and draw up to an eighth lighter, and still read at 4.5:1.
const QColor tertiaryLabel(0, 0, 0, 153);
const QColor separator(0, 0, 0, 26);
// The system hues deepened until text in them reads at 4.5:1 (WCAG AA) on the window background, so a status or
// the accent can colour text as well as a fill or a symbol.
const QColor teal(0, 114, 134);
const QColor yellow(130, 100, 0);
const QColor orange(166, 78, 0);
const QColor pink(186, 20, 80);
const QColor green(20, 122, 40);
// Deepened further, as the tertiary label is, for error captions on a fractionally scaled screen.
const QColor red(190, 26, 26);
// The brand gold, deepened the same way; white text reads on it.
const QColor accent(140, 95, 0);
// The accent as caption text: antialiased strokes that small never reach their full ink, so it is deepened until
// what is drawn still reads at 4.5:1 on the surface.
const QColor accentCaption(115, 78, 0);
const QColor onAccent(255, 255, 255);
} // namespace light

// The application's accent: a brand gold that carries onAccent text and reads on black.
const QColor accentGold(230, 170, 40);
const QColor onAccentInk(10, 14, 16);

QColor whiteAlpha(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha));
}

QColor blackAlpha(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha));
}

ColorScheme current()
{
    return ThemeController::instance().effectiveScheme();
}

} // namespace

QColor background(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(0, 0, 0) : light::windowBackground;
}

QColor background()
{
    return background(current());
}

QColor navigationBackground(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(0, 0, 0) : light::windowBackground;
}

QColor navigationBackground()
{
    return navigationBackground(current());
}

QColor surface(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(18, 18, 20) : light::textBackground;
}

QColor surface()
{
    return surface(current());
}

QColor surfaceElevated(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(26, 26, 31) : light::controlBackground;
}

QColor surfaceElevated()
{
    return surfaceElevated(current());
}

QColor surfaceInteractive(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(34, 34, 40) : light::controlBackground;
}

QColor surfaceInteractive()
{
    return surfaceInteractive(current());
}

QColor hoverSurface(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(46, 46, 54) : light::controlBackground;
}

QColor hoverSurface()
{
    return hoverSurface(current());
}

QColor selectedSurface(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(33, 54, 63) : light::controlBackground;
}

QColor selectedSurface()
{
    return selectedSurface(current());
}

QColor artworkWell(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(0, 0, 0) : QColor(0, 0, 0);
}

QColor artworkWell()
{
    return artworkWell(current());
}

QColor accentSecondary(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(77, 184, 201) : light::teal;
}

QColor accentSecondary()
{
    return accentSecondary(current());
}

QColor highlight(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(232, 196, 90) : light::yellow;
}

QColor highlight()
{
    return highlight(current());
}

QColor warning(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(224, 162, 74) : light::orange;
}

QColor warning()
{
    return warning(current());
}

QColor specialty(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(226, 138, 182) : light::pink;
}

QColor specialty()
{
    return specialty(current());
}

QColor textPrimary(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 255, 255) : light::label;
}

QColor textPrimary()
{
    return textPrimary(current());
}

QColor textSecondary(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(176, 176, 182) : light::secondaryLabel;
}

QColor textSecondary()
{
    return textSecondary(current());
}

QColor textMuted(ColorScheme scheme)
{
    // Light enough to read at 4.5:1 on the selected surface, the lightest it is drawn on, also as a caption on a
    // fractionally scaled screen, which draws it darker.
    return scheme == ColorScheme::dark ? QColor(164, 164, 172) : light::tertiaryLabel;
}

QColor textMuted()
{
    return textMuted(current());
}

QColor success(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(79, 191, 120) : light::green;
}

QColor success()
{
    return success(current());
}

QColor error(ColorScheme scheme)
{
    // Dark: light enough for a caption on the selected surface of a fractionally scaled screen.
    return scheme == ColorScheme::dark ? QColor(246, 140, 140) : light::red;
}

QColor error()
{
    return error(current());
}

QColor onError(ColorScheme scheme)
{
    // The dark scheme's error is a light red: white on it reads at 2.3:1, dark ink at 8:1.
    return scheme == ColorScheme::dark ? onAccentInk : light::onAccent;
}

QColor onError()
{
    return onError(current());
}

QColor border(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? whiteAlpha(0.12) : light::separator;
}

QColor border()
{
    return border(current());
}

QColor separator(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? whiteAlpha(0.12) : light::separator;
}

QColor separator()
{
    return separator(current());
}

QColor chartGrid(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? whiteAlpha(0.10) : light::separator;
}

QColor chartGrid()
{
    return chartGrid(current());
}

QColor shadow(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? blackAlpha(0.45) : blackAlpha(0.18);
}

QColor shadow()
{
    return shadow(current());
}

QColor accent(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? accentGold : light::accent;
}

QColor accent()
{
    return accent(current());
}

QColor accentCaption(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? accentGold : light::accentCaption;
}

QColor accentCaption()
{
    return accentCaption(current());
}

QColor onAccent(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? onAccentInk : light::onAccent;
}

QColor onAccent()
{
    return onAccent(current());
}

QColor badgeFill(const QColor& hue)
{
    QColor fill = hue;
    fill.setAlphaF(0.15F);
    return fill;
}

QColor badgeText(const QColor& hue, ColorScheme scheme)
{
    constexpr float share = 0.25F;
    const float end = scheme == ColorScheme::dark ? 1.0F : 0.0F;
    const auto toward = [&](float channel) { return channel * (1 - share) + end * share; };
    return QColor::fromRgbF(toward(hue.redF()), toward(hue.greenF()), toward(hue.blueF()));
}

QColor badgeText(const QColor& hue)
{
    return badgeText(hue, current());
}

} // namespace tessavane::TessavaneColor

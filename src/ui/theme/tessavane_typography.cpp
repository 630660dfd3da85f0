#include "ui/theme/tessavane_typography.h"

#include "ui/theme/application_typeface.h"

#include <QApplication>

namespace tessavane::TessavaneTypography {
namespace {

// Sizes relative to the body text of a desktop type ramp (body 13: title 22, title 2 17, callout 12, captions 10).
QFont scaled(double factor, QFont::Weight weight)
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    }
    font.setWeight(weight);
    // Stems snapped to whole pixels: antialiased text of caption size otherwise never reaches its colour, and grey
    // text that reads at 4.5:1 as declared draws lighter than that.
    font.setHintingPreference(QFont::PreferFullHinting);
    // Greyscale antialiasing: where the desktop asks for subpixel text, a caption on a screen scaled by a fraction
    // (125 %) draws its stems as coloured fringes, lighter than its colour.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

} // namespace

QFont title()
{
    return scaled(22.0 / 13.0, QFont::Bold);
}

QFont title2()
{
    return scaled(17.0 / 13.0, QFont::Bold);
}

QFont headline()
{
    return scaled(1.0, QFont::DemiBold);
}

QFont body()
{
    return scaled(1.0, QFont::Normal);
}

QFont callout()
{
    return scaled(12.0 / 13.0, QFont::Normal);
}

QFont caption()
{
    return scaled(10.0 / 13.0, QFont::Normal);
}

QFont caption2()
{
    return scaled(10.0 / 13.0, QFont::Medium);
}

QFont fixedPitch(QFont style)
{
    style.setFamilies(ApplicationTypeface::fixedPitchFamilies());
    // The hint alone would reset the style's antialiasing strategy.
    style.setStyleHint(QFont::Monospace, style.styleStrategy());
    return style;
}

} // namespace tessavane::TessavaneTypography

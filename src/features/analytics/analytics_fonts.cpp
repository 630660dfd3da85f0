/*
 * Derives the analytics fonts from the shared typography; the semibold variants change a copy that
 * semibold() receives by value and returns.
 */
#include "features/analytics/analytics_fonts.h"

#include "ui/theme/tessavane_typography.h"

#include <algorithm>
#include <cmath>

namespace tessavane::AnalyticsFonts {

QFont scaled(const QFont& font, double scale)
{
    QFont result = font;
    // QFont reports -1 for the unit it is not sized in, so the branch keeps the font's own unit.
    // For example 11 px at 0.85 gives lround(9.35) = 9 px.
    if (font.pointSizeF() > 0) {
        result.setPointSizeF(std::max(font.pointSizeF() * scale, 1.0));
    } else if (font.pixelSize() > 0) {
        result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
    }
    return result;
}

QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont caption()
{
    return TessavaneTypography::caption();
}

QFont captionSemibold()
{
    return semibold(TessavaneTypography::caption());
}

QFont caption2()
{
    return TessavaneTypography::caption2();
}

QFont caption2Semibold()
{
    return semibold(TessavaneTypography::caption2());
}

QFont headline()
{
    return TessavaneTypography::headline();
}

} // namespace tessavane::AnalyticsFonts

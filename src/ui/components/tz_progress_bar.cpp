/*
 * Draws a fraction as a rounded track with a fill over it and gives accessibility the same
 * fraction as a percentage. The progress is stored as it came: painting clamps it, the percentage
 * text does not, so 1.3 draws a full bar but reads 130%. The drawing sits in a static function
 * that takes its whole input as arguments, and paintEvent is just one caller of it.
 */
#include "ui/components/tz_progress_bar.h"

#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessavane {
namespace {

constexpr qreal tzProgressBarCornerRadius = 4;

void fillRounded(QPainter& painter, const QRectF& rect, const QColor& color)
{
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    // Half the shorter side caps the radius: a fill 3 wide and 8 high gets 1.5 instead of 4.
    const qreal radius = std::min({tzProgressBarCornerRadius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

TzProgressBar::TzProgressBar(double progress, bool complete, double barHeight,
                             std::optional<std::string> accessibilityLabelKey, QWidget* parent)
    : QWidget(parent)
    , m_progress(progress)
    , m_complete(complete)
    , m_barHeight(barHeight)
{
    setObjectName(QStringLiteral("tz.progressBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(localizedText(accessibilityLabelKey.value_or("collection.completion")));
    setAccessibleDescription(percentText(progress));
}

void TzProgressBar::setProgress(double progress)
{
    m_progress = progress;
    setAccessibleDescription(percentText(progress));
    update();
}

void TzProgressBar::setComplete(bool complete)
{
    m_complete = complete;
    update();
}

double TzProgressBar::clampedFraction(double progress)
{
    // NaN fails every comparison, so without its own test it would reach the last line and come
    // out as 1, a full bar.
    if (std::isnan(progress) || progress < 0) {
        return 0;
    }
    return progress < 1 ? progress : 1;
}

QString TzProgressBar::percentText(double progress)
{
    const double percent = std::round(progress * 100);
    // 2^63: the first value a 64-bit integer cannot hold.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double outside the 64-bit range is undefined, so such values must leave before the
    // cast. The lower limit itself, -2^63, still fits and passes.
    if (!std::isfinite(percent) || percent >= limit || percent < -limit) {
        return {};
    }
    return QString::fromStdString(formatLocalizedInteger(static_cast<std::int64_t>(percent))) + QLatin1Char('%');
}

QSize TzProgressBar::sizeHint() const
{
    // A fractional bar height rounds up, so 4.5 asks for 5 pixels.
    return QSize(120, static_cast<int>(std::ceil(m_barHeight)));
}

QSize TzProgressBar::minimumSizeHint() const
{
    return QSize(0, static_cast<int>(std::ceil(m_barHeight)));
}

void TzProgressBar::paintTrack(QPainter& painter, const QRectF& track, double progress, bool complete)
{
    fillRounded(painter, track, TessavaneColor::surfaceInteractive());
    const QRectF fill(track.topLeft(), QSizeF(track.width() * clampedFraction(progress), track.height()));
    fillRounded(painter, fill, complete ? TessavaneColor::highlight() : TessavaneColor::accent());
}

void TzProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrack(painter, QRectF(0, 0, width(), height()), m_progress, m_complete);
}

} // namespace tessavane

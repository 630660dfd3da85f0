/*
 * Shows a completion fraction as a painted dial above three text labels. The dial holds its own
 * copy of the fraction and derives the arc, its colour and the percentage from it at each paint,
 * each with its own handling of values outside 0 to 1. Presses and keys are left to the base
 * class. The content is fixed at construction, so a new figure needs a new ring.
 */
#include "features/analytics/analytics_progress_ring.h"

#include "features/analytics/analytics_fitted_label.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_palette.h"
#include "ui/theme/tessavane_color.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

// The track, the arc and the percentage, drawn at the component's diameter.
class AnalyticsRingDial : public QWidget {
public:
    AnalyticsRingDial(double progress, double diameter, QWidget* parent)
        : QWidget(parent)
        , m_progress(progress)
    {
        // Rounded up so the dial is never smaller than asked: 63.2 gives a side of 64.
        const int side = static_cast<int>(std::ceil(diameter));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so half the line would fall outside the widget. Insetting
        // a side of 64 by 3.5 gives a circle 57 across whose stroke just touches the edges.
        const double half = AnalyticsProgressRing::lineWidth / 2;
        const QRectF circle = QRectF(rect()).adjusted(half, half, -half, -half);
        painter.setPen(
            QPen(TessavaneColor::surfaceElevated(), AnalyticsProgressRing::lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(circle);
        // A fraction of 0.25 spans 1440 sixteenths; starting at 1440 and running negative, the arc
        // ends at three o'clock.
        const double fraction = AnalyticsProgressRing::arcFraction(m_progress);
        // Without this test the round caps could leave a dot at the top of an empty ring.
        if (fraction > 0) {
            // The colour follows the exact fraction, not the rounded text: 0.996 reads 100% but
            // keeps the colour of the 0.81 step.
            painter.setPen(QPen(AnalyticsPalette::resolved(AnalyticsPalette::completion(m_progress)),
                                AnalyticsProgressRing::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
            // Qt counts sixteenths of a degree anticlockwise from three o'clock.
            painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(fraction * 360 * 16)));
        }
        QFont font = AnalyticsFonts::captionSemibold();
        const QString text = AnalyticsProgressRing::percentText(m_progress);
        // The space between the strokes less a small margin: 64 - 14 - 4 = 46. The lower limit of
        // 1 keeps the scale factor positive on a tiny dial.
        const double room = std::max(width() - 2 * AnalyticsProgressRing::lineWidth - 4, 1.0);
        const double natural = QFontMetricsF(font).horizontalAdvance(text);
        if (natural > room) {
            // Text 50 wide in a room of 46 is scaled by 0.92; the factor never drops below 0.7.
            font = AnalyticsFonts::scaled(font, std::max(room / natural, 0.7));
        }
        painter.setFont(font);
        painter.setPen(TessavaneColor::textPrimary());
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text);
    }

private:
    double m_progress;
};

} // namespace

AnalyticsProgressRing::AnalyticsProgressRing(Content content, std::function<void()> action,
                                             const std::optional<std::string>& accessibilityID, QWidget* parent)
    : AnalyticsPressableWidget(std::move(action), accessibilityID, parent)
    , m_content(std::move(content))
{
    // The argument has been moved from by now, so the code below reads m_content.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(new AnalyticsRingDial(m_content.progress, m_content.diameter, this), 0, Qt::AlignHCenter);
    column->addWidget(new AnalyticsFittedLabel(
        m_content.title,
        {AnalyticsFonts::captionSemibold(), &TessavaneColor::textPrimary, 0.8, 2, Qt::AlignHCenter | Qt::AlignTop},
        this));
    column->addWidget(new AnalyticsFittedLabel(
        m_content.value, {AnalyticsFonts::caption2(), &TessavaneColor::textSecondary, 1, 1, Qt::AlignHCenter}, this));
    column->addWidget(new AnalyticsFittedLabel(
        m_content.caption, {AnalyticsFonts::caption2(), &TessavaneColor::textMuted, 1, 1, Qt::AlignHCenter}, this));
    // Takes up spare height, keeping the dial and labels together at the top.
    column->addStretch(1);

    setAccessibleName(QStringList{m_content.title, m_content.value, m_content.caption}.join(QStringLiteral(", ")));
}

QString AnalyticsProgressRing::percentText(double progress)
{
    long percent = 0;
    // A NaN fails this test and stays at 0, so it never reaches lround(). Clamping before the
    // multiplication keeps the value in range: infinity gives 100%, and 0.125 gives 13%.
    if (progress >= 0) {
        percent = std::lround(std::min(progress, 1.0) * 100);
    }
    return QString::number(percent) + QLatin1Char('%');
}

double AnalyticsProgressRing::arcFraction(double progress)
{
    // Written as a negated test so that NaN is caught too; `progress <= 0` would let it through.
    if (!(progress > 0)) {
        return 0;
    }
    return std::min(progress, 1.0);
}

} // namespace tessavane

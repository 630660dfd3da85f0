/*
 * Draws a full progress bar with the widget's style, lays moving stripes over it and keeps the
 * result per offset through drawCachedLook. Showing the widget resets the offset and clock and
 * starts the timer; each tick works out the offset from elapsed time and asks for a repaint when
 * it has changed; hiding stops the timer. The paint code joins the offset to a key made from
 * state, direction, palette and style, so a new input to the drawing must also enter that key.
 */
#include "ui/components/tz_busy_indicator.h"

#include "ui/theme/cached_drawing.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

namespace tessavane {
namespace {

// A progress bar with no value, as accessibility reads the style's busy bar.
class BusyIndicatorAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BusyIndicatorAccessible(QWidget* indicator)
        : QAccessibleWidget(indicator, QAccessible::ProgressBar)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    // Minimum and maximum both 0 are how a Qt progress bar states that it is busy, so the current
    // value carries no meaning.
    QVariant currentValue() const override { return 0; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 0; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }
};

QAccessibleInterface* busyIndicatorAccessible(const QString& /*className*/, QObject* object)
{
    auto* indicator = qobject_cast<TzBusyIndicator*>(object);
    // Null for other objects lets Qt go on to the other installed factories.
    return indicator != nullptr ? new BusyIndicatorAccessible(indicator) : nullptr;
}

// A bar at its end: the style draws it as its busy bar without the stripes, and starts no animation for it.
QStyleOptionProgressBar fullBarOption(const QWidget& indicator)
{
    QStyleOptionProgressBar option;
    option.initFrom(&indicator);
    // initFrom sets the widget here; styles use this object to keep a running animation, which the
    // indicator's own timer replaces.
    option.styleObject = nullptr;
    option.state |= QStyle::State_Horizontal;
    option.minimum = 0;
    option.maximum = 1;
    option.progress = 1;
    option.textVisible = false;
    return option;
}

// The stripes over the bar's contents in `contents`, `phase` pixels along, as the style lays them.
void paintStripes(QPainter& painter, const QRect& contents, int phase, const QPalette& palette)
{
    const QRect bar(contents.left(), contents.top(), contents.width() - 1, contents.height() - 1);
    QColor stripe = palette.color(QPalette::Highlight).lighter(120);
    stripe.setAlpha(120);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(0.5, 0.5);
    painter.setPen(QPen(stripe, 9.0));
    painter.setClipRect(bar.adjusted(1, 1, -1, -1));
    std::vector<QLine> lines;
    // Starts one bar height to the left, since each stripe leans right by that height on its way
    // up. With left 0, height 20 and width 100, x runs -20, 2, 24, 46, 68, 90.
    for (int x = bar.left() - contents.height(); x < contents.right(); x += TzBusyIndicator::stripePeriod) {
        lines.emplace_back(x + phase, bar.bottom() + 1, x + contents.height() + phase, bar.top() - 2);
    }
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.restore();
}

} // namespace

TzBusyIndicator::TzBusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    // Before anything that announces the indicator: a screen reader bridge caches the first interface it is given.
    static const bool accessible = [] {
        QAccessible::installFactory(busyIndicatorAccessible);
        return true;
    }();
    (void)accessible;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TzBusyIndicator::sizeHint() const
{
    // What the style's progress bar asks for.
    ensurePolished();
    const QStyleOptionProgressBar option = fullBarOption(*this);
    const int chunk = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
    // With chunks of 9 pixels and a 0 that is 8 wide, this is 7 * 9 + 4 * 8 = 95 pixels, before
    // the style turns it into its own size.
    const QSize contents(std::max(9, chunk) * 7 + fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4,
                         fontMetrics().height() + 8);
    return style()->sizeFromContents(QStyle::CT_ProgressBar, &option, contents, this);
}

QSize TzBusyIndicator::minimumSizeHint() const
{
    return {sizeHint().width(), fontMetrics().height() + 2};
}

void TzBusyIndicator::paintEvent(QPaintEvent*)
{
    QStyleOptionProgressBar option = fullBarOption(*this);
    // Frames follow each other with the same state, colours and style: their shared part of the key is made once.
    const LookInputs inputs{static_cast<int>(option.state), static_cast<int>(option.direction),
                            option.palette.cacheKey(), style()};
    if (!(inputs == m_lookInputs) || m_lookKey.isEmpty()) {
        m_lookInputs = inputs;
        m_lookKey = QStringLiteral("tessavane.busyIndicator:%1:%2:%3:%4:")
                        .arg(inputs.state)
                        .arg(inputs.direction)
                        .arg(paletteLookKey(option.palette), style()->name());
    }
    const QString key = m_lookKey + QString::number(m_phase);
    QPainter painter(this);
    drawCachedLook(painter, rect(), key, [&](QPainter& drawing, const QRectF& area) {
        option.rect = area.toRect();
        style()->drawControl(QStyle::CE_ProgressBar, &option, &drawing, this);
        // Only now narrowed to the contents: the style needed the full rect to draw the bar and to
        // work out this part.
        option.rect = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
        paintStripes(drawing, option.rect, m_phase, option.palette);
    });
}

void TzBusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_phase = 0;
    m_clock.start();
    // 1000 / 60 gives a 16 ms interval, slightly shorter than a step, so some ticks find the
    // offset unchanged.
    m_timer.start(1000 / stepsPerSecond, Qt::PreciseTimer, this);
}

void TzBusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void TzBusyIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Taken from the clock, not from counted ticks, so late ticks skip ahead instead of slowing
    // the stripes: after 500 ms, 30 steps % 22 gives 8.
    const int phase = static_cast<int>(m_clock.elapsed() * stepsPerSecond / 1000 % stripePeriod);
    if (phase != m_phase) {
        m_phase = phase;
        update();
    }
}

} // namespace tessavane

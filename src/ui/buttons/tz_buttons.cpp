/*
 * Draws and sizes the buttons entirely by hand, without the style's push button painting. The base
 * class chooses a title font for the width left beside the symbol, and both the height calculation
 * and paintEvent use that choice, so layout and drawing agree. Subclasses supply the background,
 * foreground, opacity and leading item through virtual calls. The primary button adds a press and
 * enable fade and a timer-driven spinner, each of which changes a member and requests a repaint.
 */
#include "ui/buttons/tz_buttons.h"

#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <QVariantAnimation>

#include <cmath>

namespace tessavane {
namespace {

constexpr int maximumTitleLines = 2;
constexpr double minimumTitleScale = 0.85;
constexpr int pressAnimationMilliseconds = 120;
constexpr double pressedBrightness = -0.04;
constexpr int spinnerFrameMilliseconds = 50;
constexpr int titleFlags = Qt::AlignCenter | Qt::TextWordWrap;

QPainterPath roundedButtonPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, TzButtonBase::cornerRadius, TzButtonBase::cornerRadius);
    return path;
}

// Counts wrapped lines by laying the text out in a rectangle too tall to limit it, then dividing
// the height by the line spacing. Rounding absorbs a missing final gap: a height of 39 at a
// spacing of 20 is 1.95, so 2 lines. Empty text still counts as one.
int lineCount(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), titleFlags, text);
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(bounds.height()) / metrics.lineSpacing())));
}

} // namespace

TzButtonBase::TzButtonBase(const QString& title, std::optional<QString> systemImage, QWidget* parent)
    : QPushButton(title, parent)
    , m_systemImage(std::move(systemImage))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without this flag layouts would not ask heightForWidth, and a title wrapping to two lines
    // would not get its extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

QFont TzButtonBase::titleFont(int availableWidth) const
{
    QFont font = TessavaneTypography::headline();
    if (lineCount(font, text(), availableWidth) <= maximumTitleLines) {
        return font;
    }
    // Shrink toward 0.85 of the size until the title fits in two lines.
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    for (double scale = 0.95; scale >= minimumTitleScale - 1e-9; scale -= 0.05) {
        QFont smaller = font;
        if (font.pointSizeF() > 0) {
            smaller.setPointSizeF(base * scale);
        } else {
            // Qt accepts only pixel sizes above zero.
            smaller.setPixelSize(std::max(1, qRound(base * scale)));
        }
        if (lineCount(smaller, text(), availableWidth) <= maximumTitleLines || scale - 0.05 < minimumTitleScale) {
            return smaller;
        }
    }
    return font;
}

int TzButtonBase::availableTitleWidth(int width) const
{
    const int leading = hasLeading() ? symbolSize + spacing : 0;
    // With a symbol, a width of 200 leaves 200 - 24 - 25 = 151 for the title; without one, 176.
    // The floor of 1 keeps the text layout valid on very narrow buttons.
    return std::max(1, width - 2 * horizontalPadding - leading);
}

int TzButtonBase::titleHeight(int availableWidth) const
{
    const QFont font = titleFont(availableWidth);
    const QFontMetrics metrics(font);
    // Even the reduced font may wrap further, so the height is capped at two lines.
    const int lines = std::min(maximumTitleLines, lineCount(font, text(), availableWidth));
    return lines * metrics.lineSpacing();
}

int TzButtonBase::heightForWidth(int width) const
{
    const int content = std::max(titleHeight(availableTitleWidth(width)), hasLeading() ? symbolSize : 0);
    // The taller of title and symbol counts, plus 28 of padding: a 40 high title gives 68, while a
    // 17 high one gives 45 and is raised to 48.
    return std::max(minimumHeight, content + 2 * verticalPadding);
}

QSize TzButtonBase::sizeHint() const
{
    const QFontMetrics metrics(TessavaneTypography::headline());
    const int leading = hasLeading() ? symbolSize + spacing : 0;
    // The preferred width fits the title on one line at full size; narrower widths make it wrap or
    // shrink.
    const int width = metrics.horizontalAdvance(text()) + leading + 2 * horizontalPadding;
    return {width, heightForWidth(width)};
}

QSize TzButtonBase::minimumSizeHint() const
{
    return {2 * horizontalPadding, minimumHeight};
}

bool TzButtonBase::hitButton(const QPoint& position) const
{
    return roundedButtonPath(QRectF(rect())).contains(QPointF(position));
}

bool TzButtonBase::hasLeading() const
{
    return m_systemImage.has_value();
}

bool TzButtonBase::paintLeading(QPainter& painter, const QRectF& rect)
{
    if (!m_systemImage) {
        return false;
    }
    const auto pixmap = symbolPixmap(m_systemImage->toStdString(), symbolSize, foreground());
    // No pixmap came back for this name, so nothing is drawn. paintEvent ignores the result and
    // the space stays reserved.
    if (pixmap.isNull()) {
        return false;
    }
    painter.drawPixmap(rect.toRect(), pixmap);
    return true;
}

void TzButtonBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the background, so the fade covers the fill, symbol and title alike.
    painter.setOpacity(opacity());
    const QRectF bounds(rect());
    paintBackground(painter, bounds);

    // Symbol and title centred as one group within the padded area.
    const QRectF content = bounds.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int available = availableTitleWidth(width());
    const QFont font = titleFont(available);
    const QFontMetrics metrics(font);
    const QRect titleBounds = metrics.boundingRect(QRect(0, 0, available, 100000), titleFlags, text());
    const qreal titleWidth = std::min<qreal>(available, titleBounds.width());
    const qreal titleHeight = std::min<qreal>(titleBounds.height(), maximumTitleLines * metrics.lineSpacing());
    const bool leading = hasLeading();
    // The gap belongs to the group, so symbol and title are centred together: a 100 wide title
    // with a symbol makes a group of 125, starting 62.5 left of the centre.
    const qreal groupWidth = titleWidth + (leading ? symbolSize + spacing : 0);
    qreal x = content.center().x() - groupWidth / 2;
    if (leading) {
        const QRectF symbolRect(x, content.center().y() - symbolSize / 2.0, symbolSize, symbolSize);
        paintLeading(painter, symbolRect);
        x += symbolSize + spacing;
    }
    painter.setFont(font);
    painter.setPen(foreground());
    painter.drawText(QRectF(x, content.center().y() - titleHeight / 2, titleWidth, titleHeight), titleFlags, text());
}

TzPrimaryButton::TzPrimaryButton(const QString& title, std::optional<QString> systemImage, bool isBusy,
                                 std::optional<QString> accessibilityId, QWidget* parent)
    : TzButtonBase(title, std::move(systemImage), parent)
{
    if (accessibilityId) {
        setObjectName(*accessibilityId);
    }
    // The animation must exist before setBusy: starting busy disables the button, and the
    // resulting changeEvent calls animateTo, which uses it.
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(pressAnimationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animateTo(fillOpacity(isEnabled(), true)); });
    connect(this, &QAbstractButton::released, this, [this] { animateTo(fillOpacity(isEnabled(), false)); });
    setBusy(isBusy);
    m_opacity = fillOpacity(isEnabled(), false);
}

double TzPrimaryButton::fillOpacity(bool enabled, bool pressed)
{
    if (!enabled) {
        return 0.45;
    }
    return pressed ? 0.88 : 1.0;
}

void TzPrimaryButton::setBusy(bool busy)
{
    // Flag and timer must both agree with the request before the call is skipped, so a busy button
    // whose timer did not start tries again.
    if (m_busy == busy && (busy ? m_spinnerTimer != 0 : m_spinnerTimer == 0)) {
        return;
    }
    m_busy = busy;
    // The enabled state follows the busy flag, so ending the busy state enables the button even if
    // it was disabled separately before.
    setEnabled(!busy);
    if (busy && m_spinnerTimer == 0) {
        m_spinnerTimer = startTimer(spinnerFrameMilliseconds);
    } else if (!busy && m_spinnerTimer != 0) {
        killTimer(m_spinnerTimer);
        m_spinnerTimer = 0;
    }
    // The spinner takes leading space even on a button without a symbol, which can change the
    // title's wrapping and the height.
    updateGeometry();
    update();
}

void TzPrimaryButton::animateTo(double opacity)
{
    m_animation->stop();
    // Starting from the opacity shown now avoids a jump when a press is released in the middle of
    // the fade.
    m_animation->setStartValue(m_opacity);
    m_animation->setEndValue(opacity);
    m_animation->start();
}

void TzPrimaryButton::changeEvent(QEvent* event)
{
    TzButtonBase::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Covers changes from setBusy and from outside callers alike, so the face follows the
        // enabled state without a separate call.
        animateTo(fillOpacity(isEnabled(), isDown()));
    }
}

void TzPrimaryButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_spinnerTimer) {
        // Twelve steps of 30 degrees make a turn, which at 50 ms each takes about 600 ms. The
        // remainder keeps the angle below 360.
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        update();
        return;
    }
    // Other timers belong to the base classes and must reach them.
    TzButtonBase::timerEvent(event);
}

bool TzPrimaryButton::hasLeading() const
{
    // paintEvent calls paintLeading only when this is true, so busy has to count even without a
    // symbol.
    return m_busy || TzButtonBase::hasLeading();
}

bool TzPrimaryButton::paintLeading(QPainter& painter, const QRectF& rect)
{
    if (!m_busy) {
        return TzButtonBase::paintLeading(painter, rect);
    }
    painter.save();
    QPen pen(foreground(), 2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Qt measures arcs in sixteenths of a degree, counterclockwise. Negating the growing angle
    // turns the three-quarter arc clockwise, and the inset of 2 keeps the round-capped stroke
    // inside the symbol's square.
    painter.drawArc(rect.adjusted(2, 2, -2, -2), -m_spinnerAngle * 16, 270 * 16);
    painter.restore();
    return true;
}

void TzPrimaryButton::paintBackground(QPainter& painter, const QRectF& rect)
{
    QColor fill = TessavaneColor::accent();
    if (isDown() && isEnabled()) {
        // -0.04 * 255 is -10.2, rounded to -10, so each channel darkens by 10. Clamping stops a
        // channel already near 0 from going negative, which QColor would treat as invalid.
        const int shift = static_cast<int>(std::lround(pressedBrightness * 255));
        fill = QColor(std::clamp(fill.red() + shift, 0, 255), std::clamp(fill.green() + shift, 0, 255),
                      std::clamp(fill.blue() + shift, 0, 255));
    }
    painter.fillPath(roundedButtonPath(rect), fill);
}

qreal TzPrimaryButton::opacity() const
{
    return m_opacity;
}

QColor TzPrimaryButton::foreground() const
{
    return TessavaneColor::onAccent();
}

TzSecondaryButton::TzSecondaryButton(const QString& title, std::optional<QString> systemImage, QWidget* parent)
    : TzButtonBase(title, std::move(systemImage), parent)
{
    setFlat(true);
}

void TzSecondaryButton::paintBackground(QPainter& painter, const QRectF& rect)
{
    // The surface gets the same corner radius as the hit area, so the clickable shape matches the
    // drawn one.
    paintTessavaneSurface(painter, rect, TessavaneColor::surfaceElevated(), cornerRadius, false);
}

QColor TzSecondaryButton::foreground() const
{
    return TessavaneColor::textPrimary();
}

} // namespace tessavane

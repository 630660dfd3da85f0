/*
 * Paints one feedback banner and keeps its measuring and its drawing in step. `layoutFor` works
 * out the content rectangles from the widget's width, and the height, the dismiss button's place,
 * the spinner's repaint area and the painting take their geometry from it, so a change there
 * reaches them all. The kind is fixed at construction, which decides once whether there is a
 * button and a running spinner timer. A click on the surface or the button only calls the dismiss
 * callback; the banner never hides or deletes itself.
 */
#include "features/feedback/user_action_feedback_banner.h"

#include "ui/accessibility/accessible_role.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 12;
constexpr double itemSpacing = 8;
constexpr double lineSpacing = 2;
constexpr double iconSize = 18;
constexpr double spinnerSize = 22;
constexpr int dismissSymbolSize = 10;
constexpr int dismissPadding = 6;
constexpr double surfaceRadius = 12;
constexpr double shadowRadius = 12;
constexpr double shadowOffset = 4;
// Twelve steps of 80 ms turn the spinner once in 960 ms.
constexpr int spinnerInterval = 80;
constexpr int spinnerSteps = 12;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont titleFont()
{
    QFont font = TessavaneTypography::callout();
    font.setWeight(QFont::DemiBold);
    return font;
}

// Measures text wrapped to `width` in a box high enough not to limit it. A width below 1 counts as
// 1, so a very narrow banner still gives Qt a positive width to wrap in.
double wrappedHeight(const QFont& font, const QString& text, double width)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), textFlags, text).height();
}

// Success and info get no button; they still go by a click on the surface.
bool hasDismissButton(UserActionFeedbackKind kind)
{
    return kind == UserActionFeedbackKind::error || kind == UserActionFeedbackKind::warning ||
           kind == UserActionFeedbackKind::progress;
}

std::string_view symbolName(UserActionFeedbackKind kind)
{
    switch (kind) {
    case UserActionFeedbackKind::success:
        return "checkmark.circle.fill";
    case UserActionFeedbackKind::error:
        return "xmark.circle.fill";
    case UserActionFeedbackKind::warning:
        return "exclamationmark.triangle.fill";
    case UserActionFeedbackKind::info:
    case UserActionFeedbackKind::progress:
        return "info.circle.fill";
    }
    return "info.circle.fill";
}

QColor iconColor(UserActionFeedbackKind kind)
{
    switch (kind) {
    case UserActionFeedbackKind::success:
        return TessavaneColor::success();
    case UserActionFeedbackKind::error:
        return TessavaneColor::error();
    case UserActionFeedbackKind::warning:
        return TessavaneColor::warning();
    case UserActionFeedbackKind::info:
    case UserActionFeedbackKind::progress:
        return TessavaneColor::accent();
    }
    return TessavaneColor::accent();
}

// A soft shadow: rounded rectangles growing outwards with falling opacity stand in for a blur of `shadowRadius`.
void paintShadow(QPainter& painter, const QRectF& surface)
{
    const QColor base = TessavaneColor::shadow();
    constexpr int rings = 6;
    painter.setPen(Qt::NoPen);
    for (int ring = rings; ring >= 1; --ring) {
        // The widest ring is drawn first: ring 6 reaches 12 out at about 3% of the base opacity,
        // ring 1 reaches 2 at 17.5%. The rings overlap, so the shadow darkens towards the surface.
        const double spread = shadowRadius * ring / rings;
        QColor color = base;
        color.setAlphaF(base.alphaF() * 0.35 * (1.0 - static_cast<double>(ring - 1) / rings) / 2);
        painter.setBrush(color);
        painter.drawRoundedRect(surface.translated(0, shadowOffset).adjusted(-spread, -spread, spread, spread),
                                surfaceRadius + spread, surfaceRadius + spread);
    }
}

} // namespace

UserActionFeedbackBanner::UserActionFeedbackBanner(UserActionFeedback feedback, std::function<void()> onDismiss,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_feedback(std::move(feedback))
    , m_onDismiss(std::move(onDismiss))
{
    setObjectName(QStringLiteral("feedback.banner"));
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask `heightForWidth`, and wrapped text could get the
    // wrong height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleRole(*this, QAccessible::StaticText);
    setAccessibleName(QString::fromStdString(m_feedback.accessibilityLabel()));
    setCursor(Qt::PointingHandCursor);

    if (hasDismissButton(m_feedback.kind)) {
        m_dismissButton = new QToolButton(this);
        m_dismissButton->setObjectName(QStringLiteral("feedback.banner.dismiss"));
        m_dismissButton->setAutoRaise(true);
        m_dismissButton->setFocusPolicy(Qt::NoFocus);
        m_dismissButton->setIcon(QIcon(symbolPixmap("xmark", dismissSymbolSize, TessavaneColor::textMuted())));
        m_dismissButton->setIconSize(QSize(dismissSymbolSize, dismissSymbolSize));
        m_dismissButton->setFixedSize(dismissSymbolSize + 2 * dismissPadding, dismissSymbolSize + 2 * dismissPadding);
        m_dismissButton->setAccessibleName(localizedText("feedback.dismiss"));
        m_dismissButton->setToolTip(localizedText("feedback.dismiss"));
        connect(m_dismissButton, &QToolButton::clicked, this, [this] {
            if (m_onDismiss) {
                m_onDismiss();
            }
        });
    }
    // The timer id is not kept: the timer runs as long as the banner, and QObject ends it on
    // destruction.
    if (m_feedback.kind == UserActionFeedbackKind::progress) {
        startTimer(spinnerInterval);
    }
}

QMargins UserActionFeedbackBanner::shadowMargins()
{
    const int spread = static_cast<int>(shadowRadius);
    const int offset = static_cast<int>(shadowOffset);
    // The shadow spreads 12 and is shifted 4 down, so it needs 8 above, 16 below and 12 at each
    // side.
    return QMargins(spread, spread - offset, spread, spread + offset);
}

QRect UserActionFeedbackBanner::surfaceRect() const
{
    return rect().marginsRemoved(shadowMargins());
}

// Lays the content out from left to right: icon, text, button. For an error at width 440 the icon
// takes 26 to 44, the text starts at 52, and the button takes 392 to 414, which leaves the text
// 332 wide, up to 384. A success banner has no button, so its text runs to 414.
UserActionFeedbackBanner::Layout UserActionFeedbackBanner::layoutFor(int width) const
{
    const QMargins margins = shadowMargins();
    const double left = margins.left() + horizontalPadding;
    const double top = margins.top() + verticalPadding;
    const double right = width - margins.right() - horizontalPadding;
    const double iconExtent = m_feedback.kind == UserActionFeedbackKind::progress ? spinnerSize : iconSize;
    const double buttonExtent = m_dismissButton != nullptr ? dismissSymbolSize + 2 * dismissPadding : 0;

    Layout layout;
    layout.icon = QRectF(left, top, iconExtent, iconExtent);
    const double textLeft = layout.icon.right() + itemSpacing;
    const double textRight = m_dismissButton != nullptr ? right - buttonExtent - itemSpacing : right;
    const double textWidth = std::max(textRight - textLeft, 1.0);
    const QString title = QString::fromStdString(m_feedback.title);
    layout.title = QRectF(textLeft, top, textWidth, wrappedHeight(titleFont(), title, textWidth));
    double textBottom = layout.title.bottom();
    if (m_feedback.detail) {
        const QString detail = QString::fromStdString(*m_feedback.detail);
        layout.detail = QRectF(textLeft, textBottom + lineSpacing, textWidth,
                               wrappedHeight(TessavaneTypography::caption(), detail, textWidth));
        textBottom = layout.detail.bottom();
    }
    if (m_dismissButton != nullptr) {
        layout.button = QRectF(right - buttonExtent, top, buttonExtent, buttonExtent);
    }
    // An absent button is a null rectangle with bottom 0, so it never wins here. The icon sets the
    // height when the text is shorter than it.
    const double contentBottom = std::max({textBottom, layout.icon.bottom(), layout.button.bottom()});
    layout.height = contentBottom + verticalPadding + margins.bottom();
    return layout;
}

int UserActionFeedbackBanner::heightForWidth(int width) const
{
    // Rounded up, so a fraction of a pixel does not cut the last line.
    return static_cast<int>(std::ceil(layoutFor(width).height));
}

QSize UserActionFeedbackBanner::sizeHint() const
{
    constexpr int width = 440;
    return QSize(width, heightForWidth(width));
}

void UserActionFeedbackBanner::announce()
{
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void UserActionFeedbackBanner::resizeEvent(QResizeEvent*)
{
    if (m_dismissButton != nullptr) {
        m_dismissButton->setGeometry(layoutFor(width()).button.toRect());
    }
}

void UserActionFeedbackBanner::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget also covers the shadow, so clicks there are ignored. An empty callback makes the
    // click do nothing.
    if (event->button() == Qt::LeftButton && surfaceRect().contains(event->position().toPoint()) && m_onDismiss) {
        m_onDismiss();
    }
}

void UserActionFeedbackBanner::timerEvent(QTimerEvent*)
{
    m_spinnerStep = (m_spinnerStep + 1) % spinnerSteps;
    // Only the spinner's pixels are repainted; `toAlignedRect` rounds outwards, so no edge is
    // missed.
    update(layoutFor(width()).icon.toAlignedRect());
}

void UserActionFeedbackBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = surfaceRect();
    paintShadow(painter, surface);
    paintTessavaneSurface(painter, surface, TessavaneColor::surfaceElevated(), surfaceRadius, false);

    const Layout layout = layoutFor(width());
    const QColor tint = iconColor(m_feedback.kind);
    if (m_feedback.kind == UserActionFeedbackKind::progress) {
        // Twelve spokes, the brightest one turning with each step.
        const QPointF center = layout.icon.center();
        // Spokes run from 4.5 to 9 from the centre; the round cap of the 2 wide pen adds 1, which
        // stays inside the 22 wide icon area that the timer repaints.
        const double outer = layout.icon.width() / 2 - 2;
        const double inner = outer / 2;
        for (int spoke = 0; spoke < spinnerSteps; ++spoke) {
            QColor color = tint;
            // At step 3, spoke 2 gets 11/12 and an opacity of about 0.93, while spoke 3 gets 0 and
            // the faintest, 0.15. Adding `spinnerSteps` before the remainder keeps it from going
            // negative: spoke 0 at step 11 gives 1.
            color.setAlphaF(0.15 + 0.85 * ((spoke - m_spinnerStep + spinnerSteps) % spinnerSteps) / spinnerSteps);
            painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
            const double angle = 2 * M_PI * spoke / spinnerSteps;
            // The y axis points down, so spoke 0 stands upright and the spokes follow clockwise.
            const QPointF direction(std::sin(angle), -std::cos(angle));
            painter.drawLine(center + direction * inner, center + direction * outer);
        }
    } else {
        const QPixmap icon = symbolPixmap(symbolName(m_feedback.kind), static_cast<int>(iconSize), tint);
        painter.drawPixmap(layout.icon.topLeft(), icon);
    }

    // Fonts and flags are the ones `layoutFor` measured with; others could make the text overrun
    // its rectangle.
    painter.setFont(titleFont());
    painter.setPen(TessavaneColor::textPrimary());
    painter.drawText(layout.title, textFlags, QString::fromStdString(m_feedback.title));
    if (m_feedback.detail) {
        painter.setFont(TessavaneTypography::caption());
        painter.setPen(TessavaneColor::textSecondary());
        painter.drawText(layout.detail, textFlags, QString::fromStdString(*m_feedback.detail));
    }
}

} // namespace tessavane

/*
 * Paints a small symbol that opens a popup holding a title and an explanation. Both texts are
 * localized once in the constructor; a click runs present(), which builds a fresh popover, sizes
 * it, places it from the button, window and screen rectangles, and shows it. The popover deletes
 * itself when closed, so the guarded pointer m_popover is what tells present() and isPresented()
 * whether one still exists.
 */
#include "features/analytics/analytics_info_button.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/layout/popover_placement.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/desktop_chrome.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

constexpr int infoPopoverPadding = 12;
constexpr int infoPopoverSpacing = 6;

int infoSymbolSize()
{
    // Rounding up keeps the square symbol from being smaller than a caption line: a height of 14.2
    // gives 15.
    return static_cast<int>(std::ceil(QFontMetricsF(AnalyticsFonts::caption()).height()));
}

QLabel* infoPopoverLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    followBrandTextColor(label, color);
    return label;
}

QFrame* makeInfoPopover(const QString& title, const QString& message, QWidget* parent)
{
    auto* popover = new QFrame(parent, Qt::Popup);
    popover->setObjectName(QStringLiteral("analytics.info.popover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    // The press that closes the popup by landing outside it is not passed on to the widget
    // underneath.
    popover->setAttribute(Qt::WA_NoMouseReplay);
    popover->setMaximumWidth(AnalyticsInfoButton::popoverMaximumWidth);
    DesktopPopoverChrome::applyFilled(popover);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(infoPopoverPadding, infoPopoverPadding, infoPopoverPadding, infoPopoverPadding);
    column->setSpacing(infoPopoverSpacing);
    column->addWidget(infoPopoverLabel(title, AnalyticsFonts::headline(), &TessavaneColor::textPrimary, popover));
    column->addWidget(infoPopoverLabel(message, AnalyticsFonts::caption(), &TessavaneColor::textSecondary, popover));
    return popover;
}

} // namespace

AnalyticsInfoButton::AnalyticsInfoButton(std::string_view titleKey, std::string_view messageKey, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(localizedText(titleKey))
    , m_message(localizedText(messageKey))
{
    setAccessibleName(m_title);
    setToolTip(m_title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &AnalyticsInfoButton::present);
}

AnalyticsInfoButton::~AnalyticsInfoButton()
{
    if (m_popover) {
        m_popover->deleteLater();
    }
}

QSize AnalyticsInfoButton::sizeHint() const
{
    const int size = infoSymbolSize();
    return QSize(size, size);
}

void AnalyticsInfoButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The symbol fills the shorter side and is centred on the longer one: a 20 by 14 button draws
    // it 14 wide at x = 3, y = 0.
    const int size = std::min(width(), height());
    const QPixmap symbol = symbolPixmap("info.circle.fill", size, TessavaneColor::textMuted());
    painter.drawPixmap(QPoint((width() - size) / 2, (height() - size) / 2), symbol);
}

void AnalyticsInfoButton::present()
{
    if (isPresented()) {
        return;
    }
    // A popover that is hidden but not yet deleted is still held here. It is scheduled for
    // deletion before the pointer moves on to the new one.
    if (m_popover) {
        m_popover->deleteLater();
    }
    QFrame* popover = makeInfoPopover(m_title, m_message, this);
    m_popover = popover;
    // The size has to be settled first because the placement below depends on it.
    popover->adjustSize();
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    const QWidget* top = window();
    const QRect windowRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    // Falls back from the button's own screen to the primary one and, with neither, to the
    // window's rectangle as the area to stay within.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->availableGeometry() : windowRect;
    popover->move(popoverPosition(anchor, popover->size(), windowRect, screenRect));
    popover->show();
}

} // namespace tessavane

/*
 * Gives the window, its sidebar and popovers their brand look, mostly through SchemeBackground
 * filters that paint in the dark scheme alone. They are handed colour functions rather than
 * colours, so a switch of scheme needs no second apply. Sidebar rows go through
 * DesktopSidebarRowDelegate: its paint draws the highlight, then passes a changed option to the
 * base class, which calls back into initStyleOption, where the symbol is recoloured.
 */
#include "ui/theme/desktop_chrome.h"

#include "ui/theme/brand_text_color.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractItemView>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>

namespace tessavane {

void DesktopWindowChrome::apply(QMainWindow* window)
{
    SchemeBackground::install(window, &TessavaneColor::background, true);
    // Finds toolbars at any depth, but only those that exist by now: one added later has no brand
    // background until apply runs again.
    for (auto* toolbar : window->findChildren<QToolBar*>()) {
        SchemeBackground::install(toolbar, &TessavaneColor::navigationBackground, true);
    }
}

void DesktopNavigationChrome::apply(QAbstractItemView* list)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    // An item view draws its rows in the viewport, so hover and background are set there and not
    // on the list around it.
    list->viewport()->setAttribute(Qt::WA_Hover);
    // A view does not own its delegate; having the list as parent is what frees it.
    list->setItemDelegate(new DesktopSidebarRowDelegate(list));
    SchemeBackground::install(list->viewport(), &TessavaneColor::navigationBackground, true);
}

void DesktopSidebarFooterChrome::apply(QWidget* footer)
{
    SchemeBackground::install(footer, &TessavaneColor::navigationBackground, true);
}

void DesktopPopoverChrome::apply(QWidget* content)
{
    SchemeBackground::install(content, &TessavaneColor::surfaceElevated, true);
}

void DesktopPopoverChrome::applyFilled(QWidget* content)
{
    // Auto fill paints the palette's Window brush before the paint event arrives. It works
    // together with apply because a dark-only install leaves WA_OpaquePaintEvent off; an opaque
    // widget would not be filled.
    content->setAutoFillBackground(true);
    followBrandColor(content, QPalette::Window, &TessavaneColor::surfaceElevated);
    apply(content);
}

QRectF DesktopSidebarRowChrome::highlightRect(const QRectF& rowRect)
{
    // A row 200 wide gets a highlight 190 wide. At 10 or less nothing is left, and paintHighlight
    // draws nothing.
    return rowRect.adjusted(horizontalInset, 0, -horizontalInset, 0);
}

QColor DesktopSidebarRowChrome::highlightColor(bool selected, bool hovered, ColorScheme scheme)
{
    // Selection wins over hover, so a selected row does not change under the mouse.
    if (selected) {
        return TessavaneColor::selectedSurface(scheme);
    }
    return hovered ? TessavaneColor::hoverSurface(scheme) : QColor(Qt::transparent);
}

QColor DesktopSidebarRowChrome::contentColor(bool selected, ColorScheme scheme)
{
    return selected ? TessavaneColor::textPrimary(scheme) : TessavaneColor::textSecondary(scheme);
}

void DesktopSidebarRowChrome::paintHighlight(QPainter& painter, const QRectF& rowRect, bool selected, bool hovered,
                                             ColorScheme scheme)
{
    const auto color = highlightColor(selected, hovered, scheme);
    const auto area = highlightRect(rowRect);
    if (color.alpha() == 0 || area.isEmpty()) {
        return;
    }
    QPainterPath path;
    path.addRoundedRect(area, cornerRadius, cornerRadius);
    // The delegate goes on to draw text with this same painter, so the hint must not outlast the
    // highlight.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    painter.restore();
}

void DesktopSidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const auto scheme = ThemeController::instance().effectiveScheme();
    if (scheme != ColorScheme::dark) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    DesktopSidebarRowChrome::paintHighlight(*painter, QRectF(option.rect), selected, hovered, scheme);
    // The highlight is ours; the style draws only the text and symbol, in the row's content colour.
    QStyleOptionViewItem plain(option);
    // With these flags left in, the style would draw its own selection, hover and focus marks over
    // the highlight.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    const auto content = DesktopSidebarRowChrome::contentColor(selected, scheme);
    // The base paint copies this option, palette included, before it calls initStyleOption, which
    // is how the colour reaches the symbol.
    plain.palette.setColor(QPalette::Text, content);
    plain.palette.setColor(QPalette::WindowText, content);
    QStyledItemDelegate::paint(painter, plain, index);
}

void DesktopSidebarRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // Must come first: it fills in the icon tested below, and a foreground colour from the model
    // replaces the palette's Text.
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->icon.isNull() || ThemeController::instance().effectiveScheme() != ColorScheme::dark) {
        return;
    }
    // The symbol takes the row's content colour, like its text.
    const QColor content = option->palette.color(QPalette::Text);
    QPixmap symbol = option->icon.pixmap(option->decorationSize);
    QPainter painter(&symbol);
    // SourceIn keeps the symbol's alpha and replaces its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(symbol.rect(), content);
    // The painter has to let go of the pixmap before the icon shares it.
    painter.end();
    option->icon = QIcon(symbol);
}

DesktopSidebarFooterSeparator::DesktopSidebarFooterSeparator(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("desktop.sidebar.footerSeparator"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void DesktopSidebarFooterSeparator::paintEvent(QPaintEvent*)
{
    // QFrame's own painting is not called, so the line is all that is drawn.
    QPainter painter(this);
    painter.fillRect(rect(), TessavaneColor::separator());
}

} // namespace tessavane

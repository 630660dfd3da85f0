#pragma once

#include "ui/theme/app_appearance.h"

#include <QColor>
#include <QFrame>
#include <QRectF>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QMainWindow;
class QPainter;

namespace tessavane {

// The window's flat brand look in the dark scheme: the window in background, its toolbars in
// navigationBackground. In the light scheme the window keeps its platform look.
namespace DesktopWindowChrome {
void apply(QMainWindow* window);
}

// The sidebar list in the dark scheme: navigationBackground behind it, no frame, rows drawn by
// DesktopSidebarRowDelegate (which leaves the light scheme to the platform), hover tracked.
namespace DesktopNavigationChrome {
void apply(QAbstractItemView* list);
}

// The sidebar footer's background in the dark scheme: navigationBackground.
namespace DesktopSidebarFooterChrome {
void apply(QWidget* footer);
}

// A popover's content in the dark scheme: surfaceElevated.
namespace DesktopPopoverChrome {
void apply(QWidget* content);
// The same, with the content filled with surfaceElevated in the light scheme too.
void applyFilled(QWidget* content);
} // namespace DesktopPopoverChrome

// The look of one sidebar row.
namespace DesktopSidebarRowChrome {

inline constexpr qreal horizontalInset = 5;
inline constexpr qreal cornerRadius = 6;

// The row rectangle inset horizontally (never vertically), the area of the highlight.
QRectF highlightRect(const QRectF& rowRect);
// selectedSurface when selected, hoverSurface when hovered, else transparent.
QColor highlightColor(bool selected, bool hovered, ColorScheme scheme);
// textPrimary when selected, else textSecondary.
QColor contentColor(bool selected, ColorScheme scheme);
void paintHighlight(QPainter& painter, const QRectF& rowRect, bool selected, bool hovered, ColorScheme scheme);

} // namespace DesktopSidebarRowChrome

// Draws sidebar rows with DesktopSidebarRowChrome in the dark scheme and as the platform does in the light one.
class DesktopSidebarRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The line at the top of the sidebar footer: 1 pt of separator colour, the platform divider's role in light.
class DesktopSidebarFooterSeparator : public QFrame {
    Q_OBJECT

public:
    explicit DesktopSidebarFooterSeparator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane

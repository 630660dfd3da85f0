/*
 * Draws the bell from two values, the unread count and whether the list is open; setState stores
 * them and asks for a repaint, and painting derives symbol and tint from them.
 */
#include "features/notices/notice_icon.h"

#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QPainter>

namespace tessavane {
namespace {

constexpr int noticeIconSymbolSize = 15;

} // namespace

NoticeIcon::NoticeIcon(int unreadCount, bool isPresented, QWidget* parent)
    : QWidget(parent)
    , m_unreadCount(unreadCount)
    , m_presented(isPresented)
{
    setFixedSize(side, side);
}

void NoticeIcon::setState(int unreadCount, bool isPresented)
{
    // Unchanged values cost no repaint. A change from 2 to 3 unread does repaint, though the
    // symbol stays the same.
    if (unreadCount == m_unreadCount && isPresented == m_presented) {
        return;
    }
    m_unreadCount = unreadCount;
    m_presented = isPresented;
    update();
}

QString NoticeIcon::symbolName() const
{
    return m_unreadCount < 1 ? QStringLiteral("bell") : QStringLiteral("bell.badge.fill");
}

void NoticeIcon::paintEvent(QPaintEvent*)
{
    const QColor tint = m_presented ? TessavaneColor::accent() : TessavaneColor::textSecondary();
    const QPixmap symbol = symbolPixmap(symbolName().toStdString(), noticeIconSymbolSize, tint);
    if (symbol.isNull()) {
        return;
    }
    QPainter painter(this);
    // A pixmap's size is in device pixels: 30 at a ratio of 2 is 15 wide and starts at (28 − 15) /
    // 2 = 6.5.
    const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
}

} // namespace tessavane

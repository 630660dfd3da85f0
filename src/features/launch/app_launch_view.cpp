/*
 * Paints the splash by hand: a black window with a centred rounded square in the palette's
 * highlight colour and a white letter on it. Everything is worked out from the current size at
 * each paint, so there is no layout to keep in step.
 */
#include "features/launch/app_launch_view.h"

#include "foundation/localization/l10n.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tessavane {

AppLaunchView::AppLaunchView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("launch.splash");
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QString::fromStdString(L10n::resolved("app.name", "Tessavane", {})));
    setAccessibleDescription(QString::fromStdString(L10n::resolved("ui.loading", "Loading…", {})));
}

int AppLaunchView::logoSize(QSize window)
{
    // A 1000 by 601 window gives 420.7, cut to 420.
    return static_cast<int>(0.7 * std::min(window.width(), window.height()));
}

void AppLaunchView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    const int size = logoSize(this->size());
    if (size <= 0) {
        return;
    }
    // Dividing by 2.0 keeps half pixels, so an odd remainder stays centred.
    const QRectF mark((width() - size) / 2.0, (height() - size) / 2.0, size, size);
    QPainterPath outline;
    outline.addRoundedRect(mark, 0.2237 * size, 0.2237 * size);
    painter.fillPath(outline, palette().color(QPalette::Highlight));
    QFont font = painter.font();
    // Integer halving turns size 1 into 0, which is no valid pixel size, hence the minimum.
    font.setPixelSize(std::max(1, size / 2));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(mark, Qt::AlignCenter, QStringLiteral("T"));
}

} // namespace tessavane

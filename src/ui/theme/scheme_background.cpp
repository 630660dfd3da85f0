#include "ui/theme/scheme_background.h"

#include "ui/theme/theme_controller.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace tessavane {

SchemeBackground* SchemeBackground::install(QWidget* target, ColorRole color, bool darkOnly)
{
    for (auto* existing : target->findChildren<SchemeBackground*>(Qt::FindDirectChildrenOnly)) {
        target->removeEventFilter(existing);
        delete existing;
    }
    return new SchemeBackground(target, color, darkOnly);
}

SchemeBackground::SchemeBackground(QWidget* target, ColorRole color, bool darkOnly)
    : QObject(target)
    , m_color(color)
    , m_darkOnly(darkOnly)
{
    setObjectName(QStringLiteral("tessavane.schemeBackground"));
    // Painting every pixel of every paint itself, the widget needs no erasing first, and what lies beneath it (the
    // window's own background, a parent's fill) need not be painted there.
    target->setAttribute(Qt::WA_OpaquePaintEvent, !darkOnly);
    target->installEventFilter(this);
    target->update();
}

bool SchemeBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* widget = static_cast<QWidget*>(watched);
        if (!m_darkOnly || ThemeController::instance().effectiveScheme() == ColorScheme::dark) {
            QPainter painter(widget);
            painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), m_color());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessavane

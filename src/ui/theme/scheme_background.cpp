#include "ui/theme/scheme_background.h"

#include "ui/theme/theme_controller.h"

#include <QEvent>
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
    target->installEventFilter(this);
    target->update();
}

bool SchemeBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* widget = static_cast<QWidget*>(watched);
        if (!m_darkOnly || ThemeController::instance().effectiveScheme() == ColorScheme::dark) {
            QPainter painter(widget);
            painter.fillRect(widget->rect(), m_color());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessavane

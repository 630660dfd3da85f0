/*
 * Turns mouse and key events into calls of a stored action, whose presence at construction decides
 * between button and static text. A click takes two events, joined by m_pressed, while a key press
 * goes straight to trigger(). Events it does not use go on to QWidget.
 */
#include "features/analytics/analytics_pressable_widget.h"

#include "features/analytics/analytics_control_id.h"
#include "ui/accessibility/accessible_role.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tessavane {

AnalyticsPressableWidget::AnalyticsPressableWidget(std::function<void()> action,
                                                   const std::optional<std::string>& identifier, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    if (m_action) {
        setAccessibleRole(*this, QAccessible::Button);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        AnalyticsControlID::apply(*this, identifier);
    } else {
        setAccessibleRole(*this, QAccessible::StaticText);
    }
}

void AnalyticsPressableWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_action && event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Accepting the press keeps it from passing on to the parent widget.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AnalyticsPressableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging out before letting go cancels the click.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, also one of another button, and before trigger(), so no member is
    // touched after the action has run.
    m_pressed = false;
    if (m_action && clicked) {
        event->accept();
        trigger();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AnalyticsPressableWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_action &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnalyticsPressableWidget::trigger()
{
    // A handler may rebuild the list that holds this component, so it runs from a copy.
    const auto action = m_action;
    action();
}

} // namespace tessavane

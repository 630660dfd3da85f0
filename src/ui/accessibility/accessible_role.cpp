/*
 * Lets a plain widget report a chosen accessibility role. The role travels as a dynamic property
 * on the widget, which the factory reads when Qt asks for an interface.
 */
#include "ui/accessibility/accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tessavane {
namespace {

constexpr const char* roleProperty = "tessavane.accessibleRole";

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid()) {
        // Null declines the object, so Qt goes on to its other factories.
        return nullptr;
    }
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget& widget, QAccessible::Role role)
{
    // The static's initializer runs once, however many widgets get a role.
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    (void)installed;
    widget.setProperty(roleProperty, static_cast<int>(role));
}

} // namespace tessavane

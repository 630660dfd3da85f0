#pragma once

#include <QAccessible>

class QWidget;

namespace tessavane {

// Makes accessibility present a plain widget in `role` (a heading, say) instead of a generic element. Call it before
// the widget is first read by accessibility; buttons and other controls keep their own interfaces.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

} // namespace tessavane

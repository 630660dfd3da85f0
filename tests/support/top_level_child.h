#pragma once

#include <QApplication>
#include <QWidget>

namespace tessavane::testing {

// A widget of type `Widget` inside any top-level window (the last window holding one), or null: sheets and
// dialogs a screen opens are windows of their own.
template <typename Widget> Widget* topLevelChild()
{
    Widget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* child = window->findChild<Widget*>()) {
            found = child;
        }
    }
    return found;
}

} // namespace tessavane::testing

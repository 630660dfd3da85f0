#pragma once

#include <QColor>

class QWidget;

namespace tessavane {

// Gives a widget's text (its window-text and text roles) a brand colour, read again at every appearance switch.
void followBrandTextColor(QWidget* widget, QColor (*color)());
// The same for a button's label (its button-text role).
void followBrandButtonTextColor(QWidget* widget, QColor (*color)());

} // namespace tessavane

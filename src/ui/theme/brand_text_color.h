#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace tessavane {

// Gives one role of a widget's palette a brand colour, read again at every appearance switch. A later call for the
// same role replaces the colour, so a widget whose colour follows its state calls it again at each change.
void followBrandColor(QWidget* widget, QPalette::ColorRole role, QColor (*color)());
// Its text: the window-text and text roles.
void followBrandTextColor(QWidget* widget, QColor (*color)());
// A button's label: the button-text role.
void followBrandButtonTextColor(QWidget* widget, QColor (*color)());
// A style sheet written with brand colours, written again at every appearance switch; a later call replaces it.
void followBrandStyleSheet(QWidget* widget, std::function<QString()> sheet);

} // namespace tessavane

#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace tessavane {

// A plain-text, wrapping label of the desktop pages whose text colour is a brand colour, read again at every
// appearance switch.
QLabel* desktopBrandLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent);

} // namespace tessavane

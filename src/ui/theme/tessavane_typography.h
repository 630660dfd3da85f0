#pragma once

#include <QFont>

namespace tessavane {

// The seven text styles the screens use, scaled from the application font so they follow the desktop's text size.
namespace TessavaneTypography {

QFont title();
QFont title2();
QFont headline();
QFont body();
QFont callout();
QFont caption();
QFont caption2();

// `style` drawn in the carried fixed-pitch family: keys, codes and figures that line up in columns.
QFont fixedPitch(QFont style);

} // namespace TessavaneTypography

} // namespace tessavane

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

} // namespace TessavaneTypography

} // namespace tessavane

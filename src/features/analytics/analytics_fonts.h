#pragma once

#include <QFont>

namespace tessavane {

// The brand fonts as the analytics components vary them.
namespace AnalyticsFonts {

// `font` at `scale` of its size, whether it is sized in points or pixels; never below 1.
QFont scaled(const QFont& font, double scale);
QFont semibold(QFont font);
QFont caption();
QFont captionSemibold();
QFont caption2();
QFont caption2Semibold();
QFont headline();

} // namespace AnalyticsFonts

} // namespace tessavane

/*
 * Reads the font and vertical resolution afresh at each call, with 0 when there is no primary
 * screen.
 */
#include "ui/theme/application_font_kept.h"

#include <QApplication>
#include <QScreen>

namespace tessavane {

ApplicationFontKey ApplicationFontKey::current()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {QApplication::font(), screen ? screen->logicalDotsPerInchY() : 0};
}

} // namespace tessavane

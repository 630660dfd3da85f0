/*
 * Brings up the theme controller first, for its effect alone, then applies the chrome to the
 * window.
 */
#include "ui/theme/app_appearance_modifier.h"

#include "ui/theme/desktop_chrome.h"
#include "ui/theme/theme_controller.h"

#include <QMainWindow>

namespace tessavane {

void applyAppAppearance(QMainWindow* window)
{
    (void)ThemeController::instance();
    DesktopWindowChrome::apply(window);
}

} // namespace tessavane

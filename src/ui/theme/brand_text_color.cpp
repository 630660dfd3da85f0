#include "ui/theme/brand_text_color.h"

#include "ui/theme/theme_controller.h"

#include <QWidget>

namespace tessavane {

void followBrandTextColor(QWidget* widget, QColor (*color)())
{
    const auto apply = [widget, color] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, color());
        palette.setColor(QPalette::Text, color());
        widget->setPalette(palette);
    };
    QObject::connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, widget, apply);
    apply();
}

void followBrandButtonTextColor(QWidget* widget, QColor (*color)())
{
    const auto apply = [widget, color] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::ButtonText, color());
        widget->setPalette(palette);
    };
    QObject::connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, widget, apply);
    apply();
}

} // namespace tessavane

/*
 * Builds a wrapping, plain-text label whose text colour follows the theme.
 */
#include "desktop/desktop_brand_label.h"

#include "ui/theme/theme_controller.h"

#include <QLabel>

namespace tessavane {

QLabel* desktopBrandLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const auto apply = [label, color] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color());
        label->setPalette(palette);
    };
    // The label is the connection's context, so the connection ends with it and the captured
    // pointer cannot dangle.
    QObject::connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, label, apply);
    // Colours the label at once; the signal covers later scheme changes.
    apply();
    return label;
}

} // namespace tessavane

/*
 * Builds a wrapping label whose markup shows literally and whose colour is left to
 * followBrandTextColor(); `parent` owns it, or the caller if null.
 */
#include "ui/components/desktop_brand_label.h"

#include "ui/theme/brand_text_color.h"

#include <QLabel>

namespace tessavane {

QLabel* desktopBrandLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    followBrandTextColor(label, color);
    return label;
}

} // namespace tessavane

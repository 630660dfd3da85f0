/*
 * Sets a widget's object name from an optional value, keeping the present name when there is none.
 */
#include "ui/accessibility/optional_accessibility_identifier.h"

#include <QWidget>

namespace tessavane {

void applyOptionalAccessibilityIdentifier(QWidget& widget, const std::optional<QString>& identifier)
{
    if (identifier && !identifier->isEmpty()) {
        widget.setObjectName(*identifier);
    }
}

} // namespace tessavane

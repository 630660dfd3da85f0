/*
 * Passes a present identifier to the shared accessibility helper as a QString, and leaves the
 * widget alone when there is none.
 */
#include "features/analytics/analytics_control_id.h"

#include "ui/accessibility/optional_accessibility_identifier.h"

#include <QString>

namespace tessavane::AnalyticsControlID {

void apply(QWidget& widget, const std::optional<std::string>& identifier)
{
    if (identifier) {
        applyOptionalAccessibilityIdentifier(widget, QString::fromStdString(*identifier));
    }
}

} // namespace tessavane::AnalyticsControlID

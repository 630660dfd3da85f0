#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tessavane {

// Gives the widget `identifier` as its automation identifier (its object name) when one is given and not empty;
// otherwise leaves the widget exactly as it was.
void applyOptionalAccessibilityIdentifier(QWidget& widget, const std::optional<QString>& identifier);

} // namespace tessavane

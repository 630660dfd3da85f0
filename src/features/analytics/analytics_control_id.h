#pragma once

#include <optional>
#include <string>

class QWidget;

namespace tessavane {

// Gives an analytics control its automation identifier (its object name) when one is given and not empty; else the
// widget stays as it was.
namespace AnalyticsControlID {
void apply(QWidget& widget, const std::optional<std::string>& identifier);
}

} // namespace tessavane

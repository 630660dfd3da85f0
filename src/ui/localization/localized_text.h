#pragma once

#include <QString>

#include <string_view>

namespace tessavane {

// The English text of a string-table key, for widgets.
QString localizedText(std::string_view key);

} // namespace tessavane

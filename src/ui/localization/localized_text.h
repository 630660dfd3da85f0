#pragma once

#include <QString>

#include <string_view>

namespace tessavane {

// The English text of a string-table key, for widgets.
QString localizedText(std::string_view key);
// The text of the key, or `english` where the table has no usable entry for it.
QString localizedText(std::string_view key, std::string_view english);

} // namespace tessavane

#pragma once

#include <string>
#include <string_view>

namespace tessavane::SQLIdentifier {

// A table, column or index name for SQL text: inside double quotes, its own double quotes doubled, so any name
// stays one identifier.
std::string quoted(std::string_view name);

} // namespace tessavane::SQLIdentifier

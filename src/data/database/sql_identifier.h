#pragma once

#include <string>
#include <string_view>

namespace tessavane::SQLIdentifier {

// A table, column or index name for SQL text: inside double quotes, its own double quotes doubled, so any name
// stays one identifier.
std::string quoted(std::string_view name);

// Whether a name read from a database's own schema is one the stores put into SQL text: not empty, well-formed
// UTF-8 of letters, marks, numbers and "_" only.
bool isSafeIdentifier(std::string_view name);

} // namespace tessavane::SQLIdentifier

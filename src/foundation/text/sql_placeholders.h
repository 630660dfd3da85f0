#pragma once

#include <cstddef>
#include <string>

namespace tessavane::SQLPlaceholders {

// "?, ?, ?" with `count` parameters, for `IN (...)` or `VALUES (...)`; empty for none.
std::string list(std::size_t count);

} // namespace tessavane::SQLPlaceholders

#pragma once

#include <cstdint>

struct sqlite3_stmt;

namespace tessavane::bench {

// Steps a prepared bare statement through all its rows, reading every column as text, then finalizes it; the
// number of rows read.
std::int64_t readEveryRowAsText(sqlite3_stmt* statement);

} // namespace tessavane::bench

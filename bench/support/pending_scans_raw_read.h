#pragma once

#include "data/database/sqlite_database.h"

#include <cstddef>

namespace tessavane::bench {

// The pending scan rows and their candidate counts through the plain C interface, every column read: the floor a
// read of the scan queue is measured against.
std::size_t pendingScansRawRead(SQLiteDatabase& database);

} // namespace tessavane::bench

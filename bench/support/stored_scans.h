#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"

#include <cstddef>
#include <functional>

namespace tessavane::bench {

// `count` scans waiting for review, each with a full draft and three candidates naming cards the database need not
// hold (foreign keys are switched off), created a millisecond apart; `idOf` names scan `index`.
void fillPendingScans(SQLiteDatabase& database, int count, const std::function<ScanID(int index)>& idOf);

// The pending scan rows and their candidate counts through the plain C interface, every column read: the floor a
// read of the scan queue is measured against.
std::size_t pendingScansRawRead(SQLiteDatabase& database);

} // namespace tessavane::bench

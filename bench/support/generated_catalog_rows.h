#pragma once

#include "data/database/sqlite_database.h"

#include <string>

namespace tessavane::bench {

// Series "series.<n>" named "Series <n>" for n from 0 below `count`, in the caller's transaction.
void insertNumberedSeries(SQLiteDatabase& database, int count);

// The SQL of a generated catalog: 25 series, 250 sets of 100 cards (25,000), each card with its small picture and
// its normal variant.
const std::string& generatedCatalogRowsSQL();

} // namespace tessavane::bench

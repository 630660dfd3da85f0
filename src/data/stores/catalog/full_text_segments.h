#pragma once

#include "data/database/sqlite_database.h"

#include <cstdint>
#include <string_view>

// FTS5 keeps an index as segments and looks every term of a match up in each of them: a table written in many
// pieces (a catalog stored card by card or set by set) answers several times slower than the same table merged.
namespace tessavane::FullTextSegments {

// More segments than this are merged; FTS5's own merging keeps the few that later card writes add.
inline constexpr std::int64_t mergedAbove = 2;

// The number of segments of the FTS5 table `table`, a plain table name (anything else throws
// std::invalid_argument, so no outside text reaches the SQL).
std::int64_t count(SQLiteDatabase& database, std::string_view table);

// Merges the table's segments into one when it has more than `mergedAbove`; true when it merged.
bool mergeWhenFragmented(SQLiteDatabase& database, std::string_view table);

} // namespace tessavane::FullTextSegments

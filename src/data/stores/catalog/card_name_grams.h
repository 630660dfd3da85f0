#pragma once

#include "data/database/sqlite_database.h"

#include <string>
#include <string_view>

namespace tessavane::CardNameGrams {

// The index of every card's one- and two-character pieces (card_name_grams_fts, keyed by the card's rowid), which
// finds the texts too short for the trigram indexes without reading every card. Its pieces are those of the names
// and numbers lower-cased as SQLite's LOWER does (A to Z only) and of the stored folds, cut at characters (Unicode
// scalars), so a piece matches exactly where a LIKE '%text%' on those columns would.

// Whether the index answers a text: one or two characters of well-formed UTF-8.
bool serves(std::string_view text);

// MATCH expressions for a text the index serves, already lower-cased as the pieces are: found in the names or the
// number, in the names only, or (a key of letters a-z and digits) in the folded names.
std::string namesOrNumberMatch(std::string_view loweredText);
std::string namesMatch(std::string_view loweredText);
std::string foldsMatch(std::string_view key);

// Creates the index when the file lacks it.
void ensureTable(SQLiteDatabase& database);

// Writes the index rows of the cards a `cards c JOIN card_name_folds f` query selects with `condition` (a WHERE
// clause over c and f and its binds), replacing the rows they had.
void write(SQLiteDatabase& database, std::string_view condition, const SQLiteBinder& bind = {});

} // namespace tessavane::CardNameGrams

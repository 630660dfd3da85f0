#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"

#include <string>
#include <string_view>

namespace tessavane::CardNameFolds {

// The typed side of the folded name: diacritics folded, lower case, gender signs as f and m, then only a-z and 0-9.
std::string nameKey(std::string_view normalizedText);

// The stored side: a column folded in SQL (quotes, dots, hyphens, blanks and "&" removed, gender signs and
// lower-case accented e folded, then LOWER).
std::string foldedColumn(std::string_view column);

// Stores the card's folded names and its substring-index rows from its stored row; run on every card write.
void write(SQLiteDatabase& database, const CardID& cardID);

// The same for every listed card (a JSON array of card keys) in one pass per table: a batch of cards writes each
// substring index once, not once per card, which would leave it a segment per card to merge.
void writeListed(SQLiteDatabase& database, const std::string& cardKeysJSON);

// Gives the substring indexes their current shape (rebuilding one made by an older build). When a card has no fold
// row, a fold row has no card or a fold row has no index rows (cards stored by an older build, a received catalog,
// rows written by SQL), drops the rows of removed cards and folds the cards that have none. Merges a substring index
// left in many segments. Reads every card: run where folds can go missing, never per search.
void ensureComplete(SQLiteDatabase& database);

// Whether the stored fold turns `text` into `key`, character by character: then every name that holds the text
// (ignoring case) holds the key in its stored fold, and matching the key alone finds the same names.
bool keyCoversText(std::string_view text, std::string_view key);

// A quoted phrase for the substring index, which matches it anywhere in a column, case-insensitively. The index
// answers texts of three characters or more; shorter ones go to CardNameGrams.
std::string indexPhrase(std::string_view text);

} // namespace tessavane::CardNameFolds

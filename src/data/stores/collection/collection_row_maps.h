#pragma once

#include "data/database/sqlite_row_reader.h"
#include "models/collection/collection_item.h"
#include "models/collection/collection_item_record.h"

#include <string>

namespace tessavane {

// Owned copies are read by column name, from statements built on the select lists below. Neither map fails: NULL or
// unreadable values take their fallbacks.

// A stored REAL amount; none when NULL or not a finite amount in range (so it reads as no amount).
std::optional<Decimal> storedMoney(std::optional<double> value);
// The item columns of SQL::collectionItemSelect() or SQL::collectionRecordSelect().
CollectionItem mapCollectionItem(const SQLiteRowReader& row);
// The columns of SQL::collectionRecordSelect(); a single row (no stack values).
CollectionItemRecord mapCollectionRecord(const SQLiteRowReader& row);

namespace SQL {
// The 39 item columns from collection_items ci with its valuation row civ; callers append WHERE and the rest.
const std::string& collectionItemSelect();
// The item columns and 14 display columns over ci, civ, c, st, s, r, cv, cond, lang and the location path.
const std::string& collectionRecordSelect();
// The same columns with the card, set and series left-joined: the browse lists every copy it counts, also one whose
// catalog rows are missing (its names then read as empty).
const std::string& collectionBrowseRecordSelect();
// The same columns for copies of one card, bound first as ?1: the card's own columns (names, picture address,
// favourite flag, primary type) are worked out once in a materialized `one_card` row rather than for every copy.
// Callers append a WHERE that binds ci.card_id to ?1, and the rest.
const std::string& collectionOneCardRecordSelect();
} // namespace SQL

} // namespace tessavane

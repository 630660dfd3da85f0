#pragma once

#include <string>

namespace tessavane {

// The statements that fill the catalog's full-text index; the full rebuild and the per-card reindex share the
// column values.
namespace CardsSearchIndexSQL {

// One cards_fts row per card that has a set whose series exists, its rowid the card's rowid (so a card's row is
// found by rowid); for an empty index.
const std::string& insertAllCards();
// The same for the one card bound as parameter 1; a card without set or series gets no row. When the card's
// rowid is taken by another row, the row gets a rowid of FTS5's choice.
const std::string& insertCard();
// The same for the cards whose keys make up the JSON array bound as parameter 1, in one statement.
const std::string& insertListedCards();

} // namespace CardsSearchIndexSQL

} // namespace tessavane

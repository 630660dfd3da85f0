#pragma once

#include <string>

namespace tessavane {

// The statements that fill the catalog's full-text index; the full rebuild and the per-card reindex share the
// column values.
namespace CardsSearchIndexSQL {

// One cards_fts row per card that has a set whose series exists.
const std::string& insertAllCards();
// The same for the one card bound as parameter 1; a card without set or series gets no row.
const std::string& insertCard();

} // namespace CardsSearchIndexSQL

} // namespace tessavane

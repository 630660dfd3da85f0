#pragma once

#include "data/database/sqlite_statement.h"
#include "models/recognition/recognition_catalog_row.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The one query shape every recognition statement that returns catalog cards shares, and its row mapping.
struct RecognitionCatalogRowSQL {
    // The card with everything recognition compares, joined by primary keys: a card whose set or series row is
    // missing yields no row. Ends with a line break, ready for a WHERE clause.
    static const std::string& baseRowQuery();
    // The tables the base query reads, from "FROM" on.
    static const std::string& rowSourceClause();
    // The base query, the full-text join when asked, the predicate and a trailing row limit parameter.
    static std::string candidateStatement(std::string_view predicate, bool joinFTS);
    // How many rows the candidate statement of the same predicate and limit returns, without reading them: their
    // attacks, pictures and types are not gathered. `scanIndex` names an index the cards are scanned through.
    static std::string countStatement(std::string_view predicate, bool joinFTS,
                                      std::optional<std::string_view> scanIndex = std::nullopt);
};

// Reads the 21 columns of the base query, in select order, into a row; NULL columns give empty texts, absent values
// and empty lists. The columns repeat names ("name", "id"), so they are read by position.
RecognitionCatalogRow mapRecognitionCatalogRow(const SQLiteStatement& row);

} // namespace tessavane

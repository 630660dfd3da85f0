#pragma once

#include "data/database/sqlite_statement.h"
#include "domain/models/recognition/recognition_catalog_row.h"

#include <string>
#include <string_view>

namespace tessavane {

// The one query shape every recognition statement that returns catalog cards shares, and its row mapping.
struct RecognitionCatalogRowSQL {
    // The card with everything recognition compares, joined by primary keys: a card whose set or series row is
    // missing yields no row. Ends with a line break, ready for a WHERE clause.
    static const std::string& baseRowQuery();
    // The base query, the full-text join when asked, the predicate and a trailing row limit parameter.
    static std::string candidateStatement(std::string_view predicate, bool joinFTS);
};

// Reads the 21 columns of the base query, in select order, into a row; NULL columns give empty texts, absent values
// and empty lists. The columns repeat names ("name", "id"), so they are read by position.
RecognitionCatalogRow mapRecognitionCatalogRow(const SQLiteStatement& row);

} // namespace tessavane

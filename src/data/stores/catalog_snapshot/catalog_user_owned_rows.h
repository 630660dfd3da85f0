#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessavane::CatalogUserOwnedRows {

// A catalog table and the condition its rows meet when they belong to the user rather than to the catalog.
struct TableRows {
    const char* table;
    std::string whereSQL;
};

// The user's own rows of the catalog tables: the cards, sets and series the user made with everything hanging from
// them, and the rows of the user's own pictures. `schema` prefixes the tables the conditions read ("live." for an
// attached file, empty for the file itself). A table may appear more than once.
std::vector<TableRows> tables(std::string_view schema);

} // namespace tessavane::CatalogUserOwnedRows

#pragma once

#include "data/database/sqlite_row_reader.h"
#include "models/catalog/pokemon_species.h"

#include <string>
#include <string_view>

namespace tessavane::CatalogSpeciesRow {

// The 11 species columns in record order, each prefixed by the alias ("p." or "").
std::string columns(std::string_view aliasPrefix);
// Reads those columns by name; the types list stays empty.
PokemonSpecies map(const SQLiteRowReader& row);

} // namespace tessavane::CatalogSpeciesRow

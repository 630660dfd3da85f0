#pragma once

#include "models/catalog/card_family.h"

#include <string>
#include <string_view>

namespace tessavane {

// The card family rules as SQL, with the precedence of CardFamilyResolver (trainer, then energy, then pokemon).
namespace CardFamilySQL {

// Looks at the stored supertype only. `column` must be a plain column reference of the caller's own query
// ("c.supertype"); anything else throws std::invalid_argument.
std::string matches(CardFamily family, std::string_view column);
// True when the stored supertype is exactly "Pokemon" or "Pokémon" in any letter case (SQLite's lower() folds ASCII
// only, so "POKÉMON" needs the accented capital too). Same column rule as `matches`.
std::string isPokemonSupertype(std::string_view column);

} // namespace CardFamilySQL

} // namespace tessavane

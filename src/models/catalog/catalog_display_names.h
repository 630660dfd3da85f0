#pragma once

#include <string>
#include <string_view>

namespace tessavane {

// How stored catalog words read on screen. A catalog source keeps its own spellings ("Stage2", "Pokemon",
// "Poke-BODY"); these give the words as cards print them and leave every other text as stored.
namespace CatalogDisplayNames {
// The three evolution stages however spaced or cased ("Stage2" gives "Stage 2"); other stages ("VMAX") as stored.
std::string stage(std::string_view stored);
// The three card families ("Pokemon" gives "Pokémon"); anything else as stored.
std::string supertype(std::string_view stored);
// The older ability kinds with their accents ("Poke-BODY" gives "Poké-BODY"); anything else as stored.
std::string abilityType(std::string_view stored);
} // namespace CatalogDisplayNames

} // namespace tessavane

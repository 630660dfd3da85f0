#pragma once

#include "data/database/sqlite_database.h"

#include <functional>
#include <string>

namespace tessavane::bench {

// A generated catalog of 25,000 Pokémon cards of 1,025 species in 250 sets (20 sets per series). Each set prints 25
// three-stage lines, a variant of each line's last stage, and fills up with basics.
inline constexpr int evolutionSpeciesCount = 1025;
inline constexpr int evolutionSetCount = 250;
inline constexpr int evolutionSetsPerSeries = 20;
inline constexpr int evolutionCardsPerSet = 100;

// A distinct name per species number from 16 syllables; two letters match many more of these names than of real ones,
// so searches over them are harder than on the real catalog.
std::string evolutionSpeciesName(int number);
std::string evolutionSpeciesID(int number);
std::string evolutionCardID(int set, int number);

// Fills the catalog in the caller's transaction; afterCard sees each card's id and its number within its set.
void fillEvolutionLinesCatalog(SQLiteDatabase& database,
                               const std::function<void(const std::string& cardID, int number)>& afterCard = {});

} // namespace tessavane::bench

#pragma once

#include "models/collection/pokemon_collection_summary.h"

#include <vector>

namespace tessavane {

// The collection's coverage of every Pokédex species. Blocking; throws the database error.
class PokemonCoverageRepository {
public:
    virtual ~PokemonCoverageRepository() = default;

    // Every species with its known cards, distinct owned cards and copies; by National Pokédex number, species
    // without one last, then by name.
    virtual std::vector<PokemonCollectionSummary> pokemonCoverage() = 0;
};

} // namespace tessavane

#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/pokemon_species.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// The species of the Pokédex and the cards that show them.
class SpeciesRepository {
public:
    virtual ~SpeciesRepository() = default;

    virtual std::vector<PokemonSpecies> allSpecies() = 0;
    virtual std::optional<PokemonSpecies> species(const PokemonID& id) = 0;
    virtual std::vector<CatalogCardSummary> cards(const PokemonID& pokemonID) = 0;
};

} // namespace tessavane

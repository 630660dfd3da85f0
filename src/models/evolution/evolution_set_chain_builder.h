#pragma once

#include "models/evolution/evolution_records.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tessavane {

// The evolution chains printed inside each set: a basic, a stage 1 that evolves from it and, where the set has one,
// a stage 2, linked by the cards' evolves-from names and printed stages. Pure.
struct EvolutionSetChainBuilder {
    // One card fact per card, for the species graph.
    static std::vector<EvolutionCardFact> facts(const std::vector<EvolutionCardRecord>& cards);
    // The cards set by set (set ids in text order, card order kept inside a set), cards of one name in one set
    // settled on one species (the name's owner in `aliases`, else the representative card's), and cards without a
    // species given their namesakes' or "brief.<brief key>".
    static std::vector<EvolutionCardRecord> preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                                          const std::map<std::string, PokemonID>& aliases);
    // The two- and three-stage chain families of every set, ordered by root name, then family id.
    static std::vector<EvolutionFamily> families(const std::vector<EvolutionCardRecord>& cards);
    // The number in "pokemon.national.<n>"; 0 for any other form.
    static std::int64_t nationalPokedexNumber(const PokemonID& id);
};

} // namespace tessavane

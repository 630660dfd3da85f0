#pragma once

#include "models/evolution/evolution_records.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The name under which card and species names are compared: species name, folded, blanks collapsed.
struct EvolutionAlias {
    static std::string key(std::string_view name);
};

// Which species owns a name key: a clear majority, or nobody.
struct EvolutionAliasConfidence {
    static std::optional<PokemonID> owner(const std::map<std::string, std::int64_t>& countsBySpecies);
};

class EvolutionNameKeys;

// The display name of a species chosen from the names on its cards.
struct EvolutionSpeciesTitle {
    static std::string preferred(const std::vector<std::string>& cardNames, const std::string& fallback);
    // The same, reading the names through a build's memo.
    static std::string preferred(const std::vector<std::string>& cardNames, const std::string& fallback,
                                 EvolutionNameKeys& keys);
};

struct EvolutionBuildResult {
    std::vector<EvolutionSpeciesRecord> species;
    std::vector<EvolutionFamily> families;
    std::int64_t unresolvedCount = 0;
    std::int64_t disregardedIdentityCount = 0;
    // Name key to the species it stands for.
    std::map<std::string, PokemonID> aliases;
};

// Evolution links between species from the evolves-from names on cards: the most-named parent wins, a tie
// links nothing, and no link may close a cycle. Pure.
struct EvolutionGraphBuilder {
    static EvolutionBuildResult build(const std::vector<EvolutionCardFact>& facts);
    // `build(facts).aliases` alone, without linking species: the owners of the name keys.
    static std::map<std::string, PokemonID> aliases(const std::vector<EvolutionCardFact>& facts);
};

} // namespace tessavane

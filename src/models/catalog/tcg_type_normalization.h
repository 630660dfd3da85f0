#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "models/taxonomy/taxonomy_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Maps a catalog source's type spellings (several languages) onto the eighteen classifications.
struct TCGTypeNormalization {
    static std::optional<PokemonTypeClassification> classify(const std::optional<std::string_view>& name);
    // Each type once, in order of first appearance; names that classify to nothing are skipped.
    static std::vector<PokemonTypeClassification> classificationsFromNames(const std::vector<std::string>& names);
    // Tries each row's code, then its name, then its provider type id.
    static std::vector<PokemonTypeClassification> classificationsFrom(const std::vector<TCGType>& types);
    // A search query that is one type word; none when it holds white space inside.
    static std::optional<PokemonTypeClassification> matchingSearchToken(std::string_view token);
};

} // namespace tessavane

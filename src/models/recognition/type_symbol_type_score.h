#pragma once

#include "models/catalog/pokemon_type_classification.h"

namespace tessavane {

// How well one type's best template matched a crop, all parts 0...1.
struct TypeSymbolTypeScore {
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    // The final score after the colour and shape priors.
    double combined = 0;
    double glyph = 0;
    double edge = 0;
    double radial = 0;
    double color = 0;
    double grayscale = 0;

    friend bool operator==(const TypeSymbolTypeScore&, const TypeSymbolTypeScore&) = default;
};

} // namespace tessavane
